// The DER DigestInfo that a PKCS#1 v1.5 signature carries before the digest
// (RFC 8017 §9.2, note 1), one form per hash identifier.
#pragma once

#include "rsa/block_limits.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn {

// Read-only prefixes. The MD family (MD2, MD4, MD5) shares one constant: its
// byte 13, the last arc of the object identifier 1.2.840.113549.2.x, is 0x00
// here and carries the algorithm in a block.
extern const uint8_t kMdFamilyDigestInfo[18];
extern const uint8_t kSha1DigestInfo[15];
extern const uint8_t kSha256DigestInfo[19];
constexpr std::size_t kMdAlgorithmIndex = 13;

struct DigestInfoForm {
    const uint8_t *prefix;
    std::size_t prefixLen;
    std::size_t digestLen;
    uint8_t mdAlgorithm;  // byte 13 for the MD family, 0 for the others

    std::size_t Length() const noexcept { return prefixLen + digestLen; }
};

// The form of SIG_HASH_MD2 to SIG_HASH_SHA256; nullptr for SIG_HASH_RAW and
// every value outside 0 to 5.
const DigestInfoForm *FindDigestInfoForm(int32_t hashId) noexcept;

// out receives the prefix (byte 13 filled in for the MD family) followed by
// the first digestLen octets of digest: form.Length() octets.
void WriteDigestInfo(const DigestInfoForm &form, const uint8_t *digest, uint8_t *out) noexcept;

}  // namespace calvorn
