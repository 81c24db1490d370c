// SHA-1 and SHA-256 of arbitrary messages against the peer's digests, on
// the exports and on every path the processor runs.
// Exactly 20 or 32 bytes are written; a non-positive SHA-1 length hashes
// the empty message; the message buffer holds exactly its bytes.
#include "calvorn.h"
#include "fuzz_support.hpp"

#include <iterator>
#include "symmetric/sha_paths.hpp"

#include <openssl/evp.h>

using namespace calvorn::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const uint8_t choice = in.U8();
    const Bytes message = in.Rest();
    Exact input(message);

    Guarded sha1(20), sha256(32);
    const int32_t len1 = (choice & 1) ? (in.I32() | INT32_MIN) : static_cast<int32_t>(message.size());
    Require(HASH_1_Encrypt(input.data(), len1, sha1.data()) == 0, "SHA-1 result");
    Require(HASH_256_Encrypt(input.data(), static_cast<uint32_t>(message.size()), sha256.data()) == 0,
            "SHA-256 result");
    Require(sha1.IntactBeyond(20) && sha256.IntactBeyond(32), "digest written beyond its size");

    const Bytes hashed = len1 > 0 ? message : Bytes{};
    Require(sha1.Contents(20) == calvorn::test::PeerDigest(EVP_sha1(), hashed), "SHA-1 differs from the peer");
    Require(sha256.Contents(32) == calvorn::test::PeerDigest(EVP_sha256(), message), "SHA-256 differs from the peer");
    for (std::size_t path = 0; path < std::size(calvorn::kShaPaths); ++path) {
        if (!calvorn::kShaPaths[path].runs(calvorn::ProcessorFeatures())) continue;
        Guarded one(20), two(32);
        calvorn::internal::SHA1_DigestOnPath(path, input.data(), message.size(), one.data());
        calvorn::internal::SHA256_DigestOnPath(path, input.data(), message.size(), two.data());
        Require(one.IntactBeyond(20) && two.IntactBeyond(32), "path wrote beyond the digest");
        Require(one.Contents(20) == calvorn::test::PeerDigest(EVP_sha1(), message) &&
                    two.Contents(32) == sha256.Contents(32),
                "SHA path differs from the peer or the export");
    }
    Require(input.Holds(message), "message changed");
    return 0;
}
