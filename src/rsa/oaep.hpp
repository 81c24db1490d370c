// EME-OAEP (RFC 8017 §7.1) with SHA-256, MGF1-SHA-256 and an empty label.
// Block of k = modulusLen octets:
//   00 | maskedSeed (32) | maskedDB (k - 33),  DB = lHash | PS (zeros) | 01 | M
#pragma once

#include "frame/status.hpp"
#include "rsa/sha256_digest.hpp"
#include "rsa/working_key.hpp"

#include <cstdint>

namespace calvorn {

constexpr int32_t kOaepHashLen = kSha256Len;  // hLen
// 2 * hLen + 2: the smallest block, which holds only the empty message.
constexpr int32_t kOaepMinBlockLen = kOaepOverhead;

// Lays the encoding of messageLen octets into block (modulusLen octets); the
// seed is 32 consecutive random octets, block[1] first. Returns 1, or 0 when
// messageLen is negative or above modulusLen - 66 or modulusLen is below 66
// (then nothing is written and no random octet drawn), or when SHA-256
// fails. message and block must not overlap.
int OAEP_Encode(uint8_t *block, int32_t modulusLen, const uint8_t *message, int32_t messageLen) noexcept;

// Decodes the modulusLen-octet block and copies the message to message.
// Returns the message length (0 included), or -1 for every failure: bad
// arguments, a Y, lHash or separator that does not check, or a message
// longer than messageCapacity. The block is judged in constant time up to
// the verdict. message is untouched on failure.
int32_t OAEP_Decode(uint8_t *message, int32_t messageCapacity, const uint8_t *block, int32_t blockLen,
                    int32_t modulusLen) noexcept;

// The OAEP steps of the encryption exports, in the manner of the PKCS#1 v1.5
// ones: encode in the call's own memory and transform into output (a
// failure after the key operation began wipes output); or transform the
// ciphertext into a block of the call's own, decode it into output and set
// outputLen. A failed decryption leaves output and outputLen untouched.
Status OAEP_Encrypt(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input, int32_t inputLen,
                    uint8_t *output) noexcept;
Status OAEP_Decrypt(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input, uint8_t *output,
                    int32_t &outputLen) noexcept;

// lHash: SHA-256 of the empty label. Returns 0 or the failure code.
Status OAEP_LabelHash(uint8_t lHash[kOaepHashLen]) noexcept;

}  // namespace calvorn
