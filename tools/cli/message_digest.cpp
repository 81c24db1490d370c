/*
 * Computes message digests for buffers and files, choosing between the library's one-shot exports
 * and Mbed TLS. DigestOfFile tries a mapping first, then a single read of up to 8 MiB, and both
 * lead to MessageDigest. Only a stream that fills that first read goes to DigestOfStream, which
 * hashes piece by piece. DigestInputLimit bounds sized inputs before hashing and streams as their
 * bytes are counted.
 */
#include "cli/message_digest.hpp"

#include "calvorn.h"
#include "io/input.hpp"
#include "io/mapped_file.hpp"
#include "io/tool_error.hpp"
#include "keys/mbed_handles.hpp"
#include "rsa/block_limits.hpp"

#include <mbedtls/md.h>
#include <mbedtls/version.h>

#include <cstdint>

namespace calvorn::tool {
namespace {

// Read in one piece before a stream is hashed incrementally.
constexpr std::size_t kWholeStream = std::size_t{8} << 20;

// MD2 and MD4 are gone from Mbed TLS 3: MBEDTLS_MD_NONE, which has no
// digest, stands for them there.
mbedtls_md_type_t MdType(std::int32_t hashId) {
    switch (hashId) {
    case SIG_HASH_SHA1: return MBEDTLS_MD_SHA1;
    case SIG_HASH_SHA256: return MBEDTLS_MD_SHA256;
    case SIG_HASH_MD5: return MBEDTLS_MD_MD5;
#if MBEDTLS_VERSION_MAJOR < 3
    case SIG_HASH_MD2: return MBEDTLS_MD_MD2;
    case SIG_HASH_MD4: return MBEDTLS_MD_MD4;
#endif
    default: return MBEDTLS_MD_NONE;
    }
}

const mbedtls_md_info_t *MdInfo(std::int32_t hashId) {
    const mbedtls_md_info_t *info = mbedtls_md_info_from_type(MdType(hashId));
    // The lookup gives null both for MBEDTLS_MD_NONE and for a digest left out of the Mbed TLS
    // build, so both end in this error.
    if (!info) throw ToolError("this Mbed TLS build has no such digest");
    return info;
}

const char *LimitReason(std::int32_t hashId) {
    return hashId == SIG_HASH_SHA1 ? "HASH_1_Encrypt hashes one buffer and takes a signed 32-bit length"
                                   : "the digest is computed in one call with an unsigned 32-bit length";
}

// `head` (a full kWholeStream piece) and the rest of `in`, hashed as read.
Bytes DigestOfStream(std::int32_t hashId, InputStream &in, Bytes &head) {
    MdContext md;
    // The last argument 0 asks for a plain digest without HMAC buffers.
    CheckMbed(mbedtls_md_setup(md.get(), MdInfo(hashId), 0), "cannot set up the digest");
    CheckMbed(mbedtls_md_starts(md.get()), "digest failed");
    const std::uint64_t limit = DigestInputLimit(hashId);
    std::uint64_t total = 0;
    // The first round uses the bytes already in head, and later rounds reuse it as the read
    // buffer. A short piece is taken as the last one.
    for (std::size_t got = head.size(); got > 0; got = in.Read(head.data(), head.size())) {
        total += got;
        // Checked before the piece is hashed. For SHA-1, 256 full pieces make 2147483648 bytes,
        // one over the limit, so the 256th is refused.
        if (total > limit) throw ToolError(TooLong(in.name(), total, limit, LimitReason(hashId)));
        CheckMbed(mbedtls_md_update(md.get(), head.data(), got), "digest failed");
        if (got < head.size()) break;
    }
    Bytes digest(DigestLength(hashId));
    CheckMbed(mbedtls_md_finish(md.get(), digest.data()), "digest failed");
    return digest;
}

}  // namespace

std::uint64_t DigestInputLimit(std::int32_t hashId) {
    return hashId == SIG_HASH_SHA1 ? INT32_MAX : UINT32_MAX;
}

// The length is narrowed to 32 bits for the exports, so len must not exceed
// DigestInputLimit(hashId).
Bytes MessageDigest(std::int32_t hashId, const std::uint8_t *message, std::size_t len) {
    Bytes digest(DigestLength(hashId));
    switch (hashId) {
    case SIG_HASH_SHA1: HASH_1_Encrypt(message, static_cast<std::int32_t>(len), digest.data()); return digest;
    case SIG_HASH_SHA256: HASH_256_Encrypt(message, static_cast<std::uint32_t>(len), digest.data()); return digest;
    case SIG_HASH_MD2:
    case SIG_HASH_MD4:
    case SIG_HASH_MD5:
        CheckMbed(mbedtls_md(MdInfo(hashId), message, len, digest.data()), "digest failed");
        return digest;
    default: throw ToolError("no digest for this hash");
    }
}

Bytes DigestOfFile(std::int32_t hashId, const std::string &path) {
    InputStream in(path);
    const std::uint64_t limit = DigestInputLimit(hashId);
    // Refuses an oversized file before any of it is hashed. An input of unknown size is counted in
    // DigestOfStream instead.
    if (in.sized() && in.size() > limit) throw ToolError(TooLong(in.name(), in.size(), limit, LimitReason(hashId)));
    MappedFile mapped(in);
    if (mapped.mapped()) {
        Bytes digest = MessageDigest(hashId, mapped.data(), mapped.size());
        mapped.Finish();
        return digest;
    }
    Bytes head(kWholeStream);
    head.resize(in.Read(head.data(), head.size()));
    // Less than a full buffer means the input has ended. Exactly 8 MiB goes on to DigestOfStream,
    // whose next read then returns 0.
    if (head.size() < kWholeStream) return MessageDigest(hashId, head.data(), head.size());
    return DigestOfStream(hashId, in, head);
}

}  // namespace calvorn::tool
