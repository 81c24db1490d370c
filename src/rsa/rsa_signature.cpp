// RSA_Sign and RSA_Verfiy: signatures over a digest the caller computed,
// PKCS#1 v1.5 (with a DigestInfo or raw) or PSS-SHA-256 for signing, PKCS#1
// v1.5 only for verification. The export name RSA_Verfiy is the published
// one, spelling included.
#include "calvorn.h"
#include "frame/failure.hpp"
#include "rsa/call_frame.hpp"
#include "rsa/pkcs1_v15.hpp"
#include "rsa/pss.hpp"

using namespace calvorn;

namespace {

// A null input is refused unless the call reads none of it (raw, empty).
bool InputMissing(const uint8_t *input, int32_t padding, int32_t hashId, int32_t inputLen) {
    return input == nullptr && !(padding == PADDING_PKCS1_V15 && hashId == SIG_HASH_RAW && inputLen == 0);
}

}  // namespace

extern "C" int32_t CALVORN_CALL RSA_Sign(RSA_KeyRecord key, int32_t keySelector, const uint8_t *input,
                                         int32_t inputLen, uint8_t *output, int32_t *outputLen,
                                         int32_t keyUnits, int32_t padding, int32_t hashId) {
    if (InputMissing(input, padding, hashId, inputLen) || output == nullptr || outputLen == nullptr) {
        return kFailure;
    }
    return RSA_RunCallFrame(key, keyUnits, padding, [&](RSA_WorkingKey &workingKey) {
        switch (padding) {
        case PADDING_PKCS1_V15:
            RaiseIfFailed(PKCS1_V15_Sign(workingKey, keySelector, hashId, input, inputLen, output));
            break;
        case PADDING_PSS:  // inputLen and hashId play no part: input is the SHA-256 digest
            RaiseIfFailed(PSS_Sign(workingKey, keySelector, input, output));
            break;
        default:  // PADDING_OAEP and unknown selectors
            RaiseFailure();
        }
        *outputLen = workingKey.modulusLen;
    });
}

extern "C" int32_t CALVORN_CALL RSA_Verfiy(RSA_KeyRecord key, int32_t keySelector, const uint8_t *input,
                                           int32_t inputLen, const uint8_t *signature, int32_t keyUnits,
                                           int32_t padding, int32_t hashId) {
    if (InputMissing(input, padding, hashId, inputLen) || signature == nullptr) return kFailure;
    return RSA_RunCallFrame(key, keyUnits, padding, [&](RSA_WorkingKey &workingKey) {
        // PSS signatures are checked by the receiving side: there is no PSS
        // verification here.
        if (padding != PADDING_PKCS1_V15) RaiseFailure();
        RaiseIfFailed(PKCS1_V15_Verify(workingKey, keySelector, hashId, input, inputLen, signature));
    });
}
