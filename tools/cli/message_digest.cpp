#include "cli/message_digest.hpp"

#include "calvorn.h"
#include "cli/tool_error.hpp"
#include "keys/mbed_handles.hpp"

#include <mbedtls/md.h>
#include <mbedtls/version.h>

#include <cstdint>

namespace calvorn::tool {
namespace {

// MD2 and MD4 are gone from Mbed TLS 3: MBEDTLS_MD_NONE, which has no
// digest, stands for them there.
mbedtls_md_type_t MdType(std::int32_t hashId) {
    if (hashId == SIG_HASH_MD5) return MBEDTLS_MD_MD5;
#if MBEDTLS_VERSION_MAJOR >= 3
    return MBEDTLS_MD_NONE;
#else
    return hashId == SIG_HASH_MD2 ? MBEDTLS_MD_MD2 : MBEDTLS_MD_MD4;
#endif
}

}  // namespace

std::size_t DigestLength(std::int32_t hashId) {
    switch (hashId) {
    case SIG_HASH_MD2:
    case SIG_HASH_MD4:
    case SIG_HASH_MD5: return 16;
    case SIG_HASH_SHA1: return 20;
    case SIG_HASH_SHA256: return 32;
    default: return 0;
    }
}

std::uint64_t DigestInputLimit(std::int32_t hashId) { return hashId == SIG_HASH_SHA1 ? INT32_MAX : UINT32_MAX; }

const char *DigestLimitReason(std::int32_t hashId) {
    return hashId == SIG_HASH_SHA1 ? "HASH_1_Encrypt hashes one buffer and takes a signed 32-bit length"
                                   : "the digest is computed in one call with an unsigned 32-bit length";
}

Bytes MessageDigest(std::int32_t hashId, const std::uint8_t *message, std::size_t len) {
    Bytes digest(32);
    switch (hashId) {
    case SIG_HASH_SHA1:
        HASH_1_Encrypt(message, static_cast<std::int32_t>(len), digest.data());
        digest.resize(DigestLength(hashId));
        return digest;
    case SIG_HASH_SHA256:
        HASH_256_Encrypt(message, static_cast<std::uint32_t>(len), digest.data());
        return digest;
    case SIG_HASH_MD2:
    case SIG_HASH_MD4:
    case SIG_HASH_MD5: {
        const mbedtls_md_info_t *info = mbedtls_md_info_from_type(MdType(hashId));
        if (!info) throw ToolError("this Mbed TLS build has no such digest");
        CheckMbed(mbedtls_md(info, message, len, digest.data()), "digest failed");
        digest.resize(DigestLength(hashId));
        return digest;
    }
    default:
        throw ToolError("no digest for this hash");
    }
}

}  // namespace calvorn::tool
