// SHA-1 and SHA-256 of arbitrary messages against the peer's digests.
// Exactly 20 or 32 bytes are written; a non-positive SHA-1 length hashes
// the empty message; the message buffer holds exactly its bytes.
#include "calvorn.h"
#include "fuzz_support.hpp"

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
    Require(HASH_256_Encrypt(input.data(), static_cast<uint32_t>(message.size()), sha256.data()) == 0, "SHA-256 result");
    Require(sha1.IntactBeyond(20) && sha256.IntactBeyond(32), "digest written beyond its size");

    const Bytes hashed = len1 > 0 ? message : Bytes{};
    Require(sha1.Contents(20) == calvorn::test::PeerDigest(EVP_sha1(), hashed), "SHA-1 differs from the peer");
    Require(sha256.Contents(32) == calvorn::test::PeerDigest(EVP_sha256(), message), "SHA-256 differs from the peer");
    Require(input.Holds(message), "message changed");
    return 0;
}
