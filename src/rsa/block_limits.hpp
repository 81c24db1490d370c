// How much of an RSA block each padding leaves for the message, and the
// DigestInfo lengths that a v1.5 signature payload can take. Plain
// constants, shared by the library and the command-line tool.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calvorn {

constexpr int32_t kSha256Len = 32;

// RFC 8017 §7.2.1: 00 02, at least 8 padding octets, 00.
constexpr int32_t kPkcs1V15EncryptionOverhead = 11;
// RFC 8017 §7.1.1 with SHA-256: 00, seed, lHash and the 01 (2 hLen + 2).
constexpr int32_t kOaepOverhead = 2 * kSha256Len + 2;

// RFC 8017 §9.2 note 1: the DER prefix followed by the digest.
constexpr std::size_t kMdDigestInfoLen = 18 + 16;  // MD2, MD4, MD5
constexpr std::size_t kSha1DigestInfoLen = 15 + 20;
constexpr std::size_t kSha256DigestInfoLen = 19 + 32;

constexpr bool IsDigestInfoLength(std::size_t length) noexcept {
    return length == kMdDigestInfoLen || length == kSha1DigestInfoLen || length == kSha256DigestInfoLen;
}

}  // namespace calvorn
