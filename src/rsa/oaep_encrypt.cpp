#include "frame/status.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/oaep.hpp"

namespace calvorn {

Status OAEP_Encrypt(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input, int32_t inputLen,
                    uint8_t *output) noexcept {
    // Refused here, before any layout, so that output stays untouched.
    if (inputLen < 0 || inputLen > key.modulusLen - kOaepOverhead) return kFailure;
    RSA_WorkBlock work;  // the layout stays in the call's memory: input may overlap output
    if (OAEP_Encode(work.octets, key.modulusLen, input, inputLen) != 1) return kFailure;
    return RSA_KeyOperationFromWorkBlock(key, keySelector, work, output);
}

}  // namespace calvorn
