#include "frame/status.hpp"
#include "rsa/digest_info.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/pkcs1_v15.hpp"

#include <cstring>

namespace calvorn {

int PKCS1_V15_Verify(RSA_WorkingKey &key, int32_t keySelector, int32_t hashId, const uint8_t *input,
                     int32_t inputLen, const uint8_t *signature) noexcept {
    const int32_t modulusLen = key.modulusLen;
    RSA_WorkBlock work;
    CALVORN_CHECK(RSA_KeyOperationIntoWorkBlock(key, keySelector, signature, work));
    const uint8_t *const block = work.octets;

    if (block[0] != 0x00 || block[1] != 0x01) return kFailure;
    // Any number of 0xFF octets, none included, up to the first 0x00.
    int32_t separator = 2;
    while (block[separator] != 0x00) {
        if (separator == modulusLen - 1 || block[separator] != 0xFF) return kFailure;
        ++separator;
    }
    const uint8_t *const payload = block + separator + 1;
    const auto payloadLen = static_cast<std::size_t>(modulusLen - separator - 1);

    // The payload's length decides first: a DigestInfo length is never raw.
    if (IsDigestInfoLength(payloadLen)) {
        const DigestInfoForm *form = FindDigestInfoForm(hashId);
        const bool valid = form != nullptr && form->Length() == payloadLen && MatchesDigestInfo(*form, input, payload);
        return valid ? 0 : kFailure;
    }
    if (hashId != SIG_HASH_RAW || inputLen < 0 || static_cast<std::size_t>(inputLen) != payloadLen) {
        return kFailure;
    }
    return payloadLen == 0 || std::memcmp(payload, input, payloadLen) == 0 ? 0 : kFailure;
}

}  // namespace calvorn
