// RSA_Encryption and RSA_Decryption: one block under the caller's key record,
// PKCS#1 v1.5 or OAEP padding, either key in either direction.
#include "calvorn.h"
#include "frame/status.hpp"
#include "frame/vector_registers.hpp"
#include "rsa/oaep.hpp"
#include "rsa/pkcs1_v15.hpp"
#include "rsa/rsa_call.hpp"

using namespace calvorn;

extern "C" int32_t CALVORN_CALL RSA_Encryption(RSA_KeyRecord key, int32_t keySelector, const uint8_t *input,
                                               int32_t inputLen, uint8_t *output, int32_t *outputLen, int32_t keyUnits,
                                               int32_t padding) {
    // Destructors run in reverse order of declaration: wipeRecord goes first and the vector
    // registers are cleared last, after RSA_RunCall has already released the working key.
    const VectorRegistersClearedOnExit clearVectors;
    const RSA_RecordWipe wipeRecord(key);
    // A null input passes with inputLen 0, since an empty message has no octets to read.
    if (output == nullptr || outputLen == nullptr || (input == nullptr && inputLen > 0)) {
        return kFailure;
    }
    return RSA_RunCall(key, keyUnits, outputLen, [&](RSA_WorkingKey &workingKey, int32_t &length) -> Status {
        // A ciphertext fills one block whatever the message length: 128 octets for keyUnits 1, 256
        // for 2. RSA_RunCall stores this only when the step succeeds, so a failure leaves
        // *outputLen as it was.
        length = workingKey.modulusLen;
        if (padding == PADDING_PKCS1_V15) return PKCS1_V15_Encrypt(workingKey, keySelector, input, inputLen, output);
        if (padding == PADDING_OAEP) return OAEP_Encrypt(workingKey, keySelector, input, inputLen, output);
        return kFailure;  // PADDING_PSS and unknown selectors
    });
}

// inputLen is ignored and no input length reaches the padding steps, so input must hold a whole
// block: 256 octets for keyUnits 2.
extern "C" int32_t CALVORN_CALL RSA_Decryption(RSA_KeyRecord key, int32_t keySelector, const uint8_t *input,
                                               int32_t /*inputLen*/, uint8_t *output, int32_t *outputLen,
                                               int32_t keyUnits, int32_t padding) {
    const VectorRegistersClearedOnExit clearVectors;
    const RSA_RecordWipe wipeRecord(key);
    if (input == nullptr || output == nullptr || outputLen == nullptr) return kFailure;
    return RSA_RunCall(key, keyUnits, outputLen, [&](RSA_WorkingKey &workingKey, int32_t &length) -> Status {
        // length is handed on to be set there, because the message's size is known only once its
        // padding has been removed.
        if (padding == PADDING_PKCS1_V15) return PKCS1_V15_Decrypt(workingKey, keySelector, input, output, length);
        if (padding == PADDING_OAEP) return OAEP_Decrypt(workingKey, keySelector, input, output, length);
        return kFailure;
    });
}
