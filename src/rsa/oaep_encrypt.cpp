#include "frame/status.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/oaep.hpp"

namespace calvorn {

int OAEP_Encrypt(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input, int32_t inputLen,
                 uint8_t *output) noexcept {
    // Refused here, before any layout, so that output stays untouched.
    if (inputLen < 0 || inputLen > key.modulusLen - kOaepOverhead) return kFailure;
    RSA_WorkBlock work;  // the layout stays in the call's memory: input may overlap output
    const int layout = OAEP_Encode(work.octets, key.modulusLen, input, inputLen) == 1 ? 0 : kFailure;
    return RSA_KeyOperationFromWorkBlock(key, keySelector, layout, work, output);
}

}  // namespace calvorn
