// RSA_Sign and RSA_Verfiy: signatures over a digest the caller computed,
// PKCS#1 v1.5 (with a DigestInfo or raw) or PSS-SHA-256 for signing, PKCS#1
// v1.5 only for verification. The export name RSA_Verfiy is the published
// one, spelling included.
#include "calvorn.h"
#include "frame/status.hpp"
#include "frame/vector_registers.hpp"
#include "rsa/pkcs1_v15.hpp"
#include "rsa/pss.hpp"
#include "rsa/rsa_call.hpp"

using namespace calvorn;

namespace {

// A null input is refused unless the call reads none of it (raw, empty).
bool InputMissing(const uint8_t *input, int32_t padding, int32_t hashId, int32_t inputLen) {
    return input == nullptr && !(padding == PADDING_PKCS1_V15 && hashId == SIG_HASH_RAW && inputLen == 0);
}

}  // namespace

extern "C" int32_t CALVORN_CALL RSA_Sign(RSA_KeyRecord key, int32_t keySelector, const uint8_t *input, int32_t inputLen,
                                         uint8_t *output, int32_t *outputLen, int32_t keyUnits, int32_t padding,
                                         int32_t hashId) {
    const VectorRegistersClearedOnExit clearVectors;
    const RSA_RecordWipe wipeRecord(key);
    if (InputMissing(input, padding, hashId, inputLen) || output == nullptr || outputLen == nullptr) {
        return kFailure;
    }
    return RSA_RunCall(key, keyUnits, outputLen, [&](RSA_WorkingKey &workingKey, int32_t &length) -> Status {
        length = workingKey.modulusLen;
        if (padding == PADDING_PKCS1_V15) {
            return PKCS1_V15_Sign(workingKey, keySelector, hashId, input, inputLen, output);
        }
        // inputLen and hashId play no part: input is the SHA-256 digest
        if (padding == PADDING_PSS) return PSS_Sign(workingKey, keySelector, input, output);
        return kFailure;  // PADDING_OAEP and unknown selectors
    });
}

extern "C" int32_t CALVORN_CALL RSA_Verfiy(RSA_KeyRecord key, int32_t keySelector, const uint8_t *input,
                                           int32_t inputLen, const uint8_t *signature, int32_t keyUnits,
                                           int32_t padding, int32_t hashId) {
    const VectorRegistersClearedOnExit clearVectors;
    const RSA_RecordWipe wipeRecord(key);
    if (InputMissing(input, padding, hashId, inputLen) || signature == nullptr) return kFailure;
    return RSA_RunCall(key, keyUnits, nullptr, [&](RSA_WorkingKey &workingKey, int32_t &) -> Status {
        // PSS signatures are checked by the receiving side: there is no PSS
        // verification here.
        if (padding != PADDING_PKCS1_V15) return kFailure;
        return PKCS1_V15_Verify(workingKey, keySelector, hashId, input, inputLen, signature);
    });
}
