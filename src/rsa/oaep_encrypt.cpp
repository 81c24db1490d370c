#include "frame/status.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/oaep.hpp"

namespace calvorn {

int OAEP_Encrypt(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input, int32_t inputLen,
                 uint8_t *output) noexcept {
    if (inputLen < 0) return kFailure;
    if (OAEP_Encode(output, key.modulusLen, input, inputLen) != 1) return kFailure;
    return RSA_KeyOperation(key, keySelector, output, output);
}

}  // namespace calvorn
