#include "frame/failure.hpp"
#include "frame/work_buffer.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/oaep.hpp"

namespace calvorn {

int OAEP_Decrypt(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input, uint8_t *output,
                 int32_t *outputLen) noexcept {
    const int32_t modulusLen = key.modulusLen;
    if (!FitsWorkBlock(modulusLen)) return kFailure;

    // The ciphertext is consumed into this block first, so input and output
    // may overlap.
    uint8_t block[kMaxWorkBlockLen];
    WipeOnExit wipe(block, sizeof block);
    CALVORN_CHECK(RSA_KeyOperation(key, keySelector, input, block));

    const int32_t messageLen = OAEP_Decode(output, modulusLen, block, modulusLen, modulusLen);
    if (messageLen < 0) return kFailure;
    *outputLen = messageLen;
    return 0;
}

}  // namespace calvorn
