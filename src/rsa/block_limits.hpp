// How much of an RSA block each padding leaves for the message, the key
// sizes the blocks serve, the record's field lengths and the digest and
// DigestInfo lengths that a v1.5 signature payload can take. Plain
// constants, shared by the library and the command-line tool.
#pragma once

#include "calvorn.h"

#include <cstddef>
#include <cstdint>

namespace calvorn {

constexpr int32_t kMinKeyUnits = 1;
constexpr int32_t kMaxKeyUnits = 2;  // the record has room for 2048-bit keys only

// The record's fields as keyUnits k selects them: n and d fill the low
// 128*k bytes of theirs, p, q, dP, dQ and qInv the low 64*k bytes.
constexpr std::size_t FullFieldLen(int32_t keyUnits) noexcept {
    return static_cast<std::size_t>(CALVORN_MODULUS_LEN(keyUnits));
}
constexpr std::size_t HalfFieldLen(int32_t keyUnits) noexcept {
    return FullFieldLen(keyUnits) / 2;
}

// The key size rule: every block is 128*k bytes, and a modulus serves every
// padding only when it is as many bytes long as the block (RFC 8017's k):
// an OAEP block, 00 followed by k - 1 octets, must lie below n, and PSS
// signs with emLen = k or k - 1 only. So keyUnits 1 takes 1017- to 1024-bit
// moduli and keyUnits 2 2041- to 2048-bit ones; 0 for any other size.
constexpr int32_t KeyUnitsForModulusBits(std::size_t bits) noexcept {
    for (int32_t k = kMinKeyUnits; k <= kMaxKeyUnits; ++k) {
        if ((bits + 7) / 8 == FullFieldLen(k)) return k;
    }
    return 0;
}

constexpr int32_t kMdLen = 16;  // MD2, MD4, MD5
constexpr int32_t kSha1Len = 20;
constexpr int32_t kSha256Len = 32;

// The digest length for a hash identifier; 0 for SIG_HASH_RAW and unknown values.
constexpr std::size_t DigestLength(int32_t hashId) noexcept {
    switch (hashId) {
    case SIG_HASH_MD2:
    case SIG_HASH_MD4:
    case SIG_HASH_MD5: return kMdLen;
    case SIG_HASH_SHA1: return kSha1Len;
    case SIG_HASH_SHA256: return kSha256Len;
    default: return 0;
    }
}

// RFC 8017 §7.2.1: 00 02, at least 8 padding octets, 00.
constexpr int32_t kPkcs1V15EncryptionOverhead = 11;
// RFC 8017 §7.1.1 with SHA-256: 00, seed, lHash and the 01 (2 hLen + 2).
constexpr int32_t kOaepOverhead = 2 * kSha256Len + 2;

// RFC 8017 §9.2 note 1: the DER prefix followed by the digest.
constexpr std::size_t kMdDigestInfoLen = 18 + kMdLen;  // MD2, MD4, MD5
constexpr std::size_t kSha1DigestInfoLen = 15 + kSha1Len;
constexpr std::size_t kSha256DigestInfoLen = 19 + kSha256Len;

constexpr bool IsDigestInfoLength(std::size_t length) noexcept {
    return length == kMdDigestInfoLen || length == kSha1DigestInfoLen || length == kSha256DigestInfoLen;
}

}  // namespace calvorn
