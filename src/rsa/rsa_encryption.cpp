// RSA_Encryption and RSA_Decryption: one block under the caller's key record,
// PKCS#1 v1.5 or OAEP padding, either key in either direction.
#include "calvorn.h"
#include "frame/failure.hpp"
#include "rsa/call_frame.hpp"
#include "rsa/oaep.hpp"
#include "rsa/pkcs1_v15.hpp"

using namespace calvorn;

extern "C" int32_t CALVORN_CALL RSA_Encryption(RSA_KeyRecord key, int32_t keySelector,
                                               const uint8_t *input, int32_t inputLen,
                                               uint8_t *output, int32_t *outputLen,
                                               int32_t keyUnits, int32_t padding) {
    if (output == nullptr || outputLen == nullptr || (input == nullptr && inputLen > 0)) {
        return kFailure;
    }
    return RSA_RunCallFrame(key, keyUnits, padding, [&](RSA_WorkingKey &workingKey) {
        switch (padding) {
        case PADDING_PKCS1_V15:
            RaiseIfFailed(PKCS1_V15_Encrypt(workingKey, keySelector, input, inputLen, output));
            break;
        case PADDING_OAEP:
            RaiseIfFailed(OAEP_Encrypt(workingKey, keySelector, input, inputLen, output));
            break;
        default:  // PADDING_PSS and unknown selectors
            RaiseFailure();
        }
        *outputLen = workingKey.modulusLen;
    });
}

extern "C" int32_t CALVORN_CALL RSA_Decryption(RSA_KeyRecord key, int32_t keySelector,
                                               const uint8_t *input, int32_t /*inputLen*/,
                                               uint8_t *output, int32_t *outputLen,
                                               int32_t keyUnits, int32_t padding) {
    if (input == nullptr || output == nullptr || outputLen == nullptr) return kFailure;
    return RSA_RunCallFrame(key, keyUnits, padding, [&](RSA_WorkingKey &workingKey) {
        switch (padding) {
        case PADDING_PKCS1_V15:
            RaiseIfFailed(PKCS1_V15_Decrypt(workingKey, keySelector, input, output, outputLen));
            break;
        case PADDING_OAEP:
            RaiseIfFailed(OAEP_Decrypt(workingKey, keySelector, input, output, outputLen));
            break;
        default:
            RaiseFailure();
        }
    });
}
