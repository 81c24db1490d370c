/*
 * Supplies the fixed bytes that precede a digest in a v1.5 signature payload. A caller looks up a
 * form by hash identifier, then has it written with the digest into a buffer of its own. The three
 * MD hashes share one prefix and differ in a single byte patched at write time.
 */
#include "rsa/digest_info.hpp"

#include "calvorn.h"

#include <cstring>

namespace calvorn {

const uint8_t kMdFamilyDigestInfo[18] = {0x30, 0x20, 0x30, 0x0c, 0x06, 0x08, 0x2a, 0x86, 0x48,
                                         0x86, 0xf7, 0x0d, 0x02, 0x00, 0x05, 0x00, 0x04, 0x10};
const uint8_t kSha1DigestInfo[15] = {0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2b, 0x0e,
                                     0x03, 0x02, 0x1a, 0x05, 0x00, 0x04, 0x14};
const uint8_t kSha256DigestInfo[19] = {0x30, 0x31, 0x30, 0x0d, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
                                       0x65, 0x03, 0x04, 0x02, 0x01, 0x05, 0x00, 0x04, 0x20};

namespace {

// Indexed by hashId - 1.
const DigestInfoForm kForms[] = {
    {kMdFamilyDigestInfo, sizeof kMdFamilyDigestInfo, kMdLen, 0x02},  // SIG_HASH_MD2
    {kMdFamilyDigestInfo, sizeof kMdFamilyDigestInfo, kMdLen, 0x04},  // SIG_HASH_MD4
    {kMdFamilyDigestInfo, sizeof kMdFamilyDigestInfo, kMdLen, 0x05},  // SIG_HASH_MD5
    {kSha1DigestInfo, sizeof kSha1DigestInfo, kSha1Len, 0},           // SIG_HASH_SHA1
    {kSha256DigestInfo, sizeof kSha256DigestInfo, kSha256Len, 0},     // SIG_HASH_SHA256
};

// Ties these arrays to the lengths IsDigestInfoLength accepts: 34, 35 and 51 bytes.
static_assert(sizeof kMdFamilyDigestInfo + kMdLen == kMdDigestInfoLen &&
                  sizeof kSha1DigestInfo + kSha1Len == kSha1DigestInfoLen &&
                  sizeof kSha256DigestInfo + kSha256Len == kSha256DigestInfoLen,
              "block_limits.hpp gives the lengths of these forms");

}  // namespace

const DigestInfoForm *FindDigestInfoForm(int32_t hashId) noexcept {
    // hashId is signed, so both ends are tested before it becomes an index; SIG_HASH_SHA256 is the
    // last entry, index 4.
    if (hashId < SIG_HASH_MD2 || hashId > SIG_HASH_SHA256) return nullptr;
    return &kForms[hashId - SIG_HASH_MD2];
}

void WriteDigestInfo(const DigestInfoForm &form, const uint8_t *digest, uint8_t *out) noexcept {
    std::memcpy(out, form.prefix, form.prefixLen);
    // Must follow the prefix copy, which would put the shared 0x00 back. Zero marks forms whose
    // byte 13 is already final.
    if (form.mdAlgorithm != 0) out[kMdAlgorithmIndex] = form.mdAlgorithm;
    // For MD5 the digest fills out[18] to out[33].
    std::memcpy(out + form.prefixLen, digest, form.digestLen);
}

}  // namespace calvorn
