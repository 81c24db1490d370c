#include "frame/status.hpp"
#include "rsa/digest_info.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/pkcs1_v15.hpp"

#include <cstring>

namespace calvorn {
namespace {

constexpr int32_t kMinSigningPaddingLen = 8;

}  // namespace

Status PKCS1_V15_Sign(RSA_WorkingKey &key, int32_t keySelector, int32_t hashId, const uint8_t *input, int32_t inputLen,
                      uint8_t *output) noexcept {
    if (static_cast<uint32_t>(hashId) > static_cast<uint32_t>(SIG_HASH_SHA256)) return kFailure;
    const DigestInfoForm *form = FindDigestInfoForm(hashId);
    // Raw bytes: a negative length has no place in the block.
    if (form == nullptr && inputLen < 0) return kFailure;
    const int32_t payloadLen = form != nullptr ? static_cast<int32_t>(form->Length()) : inputLen;
    // modulusLen is at most 256 and payloadLen non-negative: no overflow.
    const int32_t paddingLen = key.modulusLen - 3 - payloadLen;
    if (paddingLen < kMinSigningPaddingLen) return kFailure;

    RSA_WorkBlock work;  // the layout stays in the call's memory: input may overlap output
    uint8_t *const block = work.octets;
    block[0] = 0x00;
    block[1] = 0x01;
    std::memset(block + 2, 0xFF, static_cast<std::size_t>(paddingLen));
    block[2 + paddingLen] = 0x00;
    uint8_t *const payload = block + 3 + paddingLen;
    if (form != nullptr) {
        WriteDigestInfo(*form, input, payload);
    } else if (payloadLen > 0) {
        std::memcpy(payload, input, static_cast<std::size_t>(payloadLen));
    }
    return RSA_KeyOperationFromWorkBlock(key, keySelector, work, output);
}

}  // namespace calvorn
