// Export calls with the caller's side made visible: the output buffer starts
// filled with a marker byte and the length out-parameter with a marker value,
// so a test sees exactly what a call wrote.
#pragma once

#include "bytes.hpp"
#include "calvorn.h"

#include <algorithm>
#include <cstring>

namespace calvorn::test {

constexpr uint8_t kUnwritten = 0xA5;
constexpr int32_t kUnwrittenLen = 0x5A5A5A5A;
constexpr std::size_t kOutputRoom = 512;

struct RsaCall {
    int32_t result = 0;
    int32_t outputLen = kUnwrittenLen;
    Bytes output = Bytes(kOutputRoom, kUnwritten);

    // The first outputLen bytes (valid after a success).
    Bytes Written() const { return Bytes(output.begin(), output.begin() + outputLen); }
    bool OutputUntouched() const {
        return std::all_of(output.begin(), output.end(), [](uint8_t b) { return b == kUnwritten; });
    }
};

inline RsaCall Encrypt(const RSA_KeyRecord &record, int32_t keySelector, const Bytes &message, int32_t keyUnits,
                       int32_t padding) {
    RsaCall call;
    call.result = RSA_Encryption(record, keySelector, message.data(), static_cast<int32_t>(message.size()),
                                 call.output.data(), &call.outputLen, keyUnits, padding);
    return call;
}

inline RsaCall EncryptWithLength(const RSA_KeyRecord &record, int32_t keySelector, const Bytes &message,
                                 int32_t inputLen, int32_t keyUnits, int32_t padding) {
    RsaCall call;
    call.result = RSA_Encryption(record, keySelector, message.data(), inputLen, call.output.data(), &call.outputLen,
                                 keyUnits, padding);
    return call;
}

inline RsaCall Decrypt(const RSA_KeyRecord &record, int32_t keySelector, const Bytes &ciphertext, int32_t keyUnits,
                       int32_t padding, int32_t inputLen = 0) {
    RsaCall call;
    call.result = RSA_Decryption(record, keySelector, ciphertext.data(), inputLen, call.output.data(), &call.outputLen,
                                 keyUnits, padding);
    return call;
}

inline RsaCall Sign(const RSA_KeyRecord &record, int32_t keySelector, const Bytes &input, int32_t inputLen,
                    int32_t keyUnits, int32_t padding, int32_t hashId) {
    RsaCall call;
    call.result = RSA_Sign(record, keySelector, input.data(), inputLen, call.output.data(), &call.outputLen, keyUnits,
                           padding, hashId);
    return call;
}

inline int32_t Verify(const RSA_KeyRecord &record, int32_t keySelector, const Bytes &input, int32_t inputLen,
                      const Bytes &signature, int32_t keyUnits, int32_t padding, int32_t hashId) {
    return RSA_Verfiy(record, keySelector, input.data(), inputLen, signature.data(), keyUnits, padding, hashId);
}

// The first `size` output bytes as a block (a ciphertext or signature).
inline Bytes Block(const RsaCall &call, int32_t size) {
    return Bytes(call.output.begin(), call.output.begin() + size);
}

inline bool SameRecord(const RSA_KeyRecord &a, const RSA_KeyRecord &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace calvorn::test
