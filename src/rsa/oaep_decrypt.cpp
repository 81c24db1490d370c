/*
 * Runs the key operation into a private work block, then decodes that block into output.
 */
#include "frame/status.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/oaep.hpp"

namespace calvorn {

Status OAEP_Decrypt(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input, uint8_t *output,
                    int32_t &outputLen) noexcept {
    const int32_t modulusLen = key.modulusLen;
    RSA_WorkBlock work;
    CALVORN_CHECK(RSA_KeyOperationIntoWorkBlock(key, keySelector, input, work));
    const uint8_t *const block = work.octets;

    // Passing modulusLen as capacity never refuses a message: a 256-octet block carries at most
    // 190. outputLen is set only after success.
    const int32_t messageLen = OAEP_Decode(output, modulusLen, block, modulusLen, modulusLen);
    if (messageLen < 0) return kFailure;
    outputLen = messageLen;
    return kSuccess;
}

}  // namespace calvorn
