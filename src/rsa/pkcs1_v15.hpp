// PKCS#1 v1.5 block formats (RFC 8017): encryption block type 2 (§7.2) and
// signature block type 1 (§9.2). Each routine returns its Status.
#pragma once

#include "frame/status.hpp"
#include "rsa/working_key.hpp"

#include <cstdint>

namespace calvorn {

// 00 02 PS 00 M with a random non-zero PS of at least 8 octets, transformed
// into output. Fails before writing anything when inputLen is negative or
// above modulusLen - 11. The block is laid out in the call's own memory, so
// input and output may overlap in any way; a later failure wipes output.
Status PKCS1_V15_Encrypt(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input, int32_t inputLen,
                         uint8_t *output) noexcept;

// Transforms the modulusLen-byte ciphertext into a block of the call's own,
// checks 00 02 ... 00 in constant time and copies the message to output,
// setting outputLen to its length. No minimum padding length is required. On
// failure output and outputLen are untouched; input and output may overlap.
Status PKCS1_V15_Decrypt(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input, uint8_t *output,
                         int32_t &outputLen) noexcept;

// 00 01 PS 00 T with PS of 0xFF octets (at least 8), transformed into
// output. T is the DigestInfo of hashId followed by its digest from input,
// or with SIG_HASH_RAW the inputLen bytes of input. Fails before writing
// anything for a hashId outside 0 to 5, a negative raw inputLen or a T too
// long for the block. Laid out in the call's own memory: input and output
// may overlap; a later failure wipes output.
Status PKCS1_V15_Sign(RSA_WorkingKey &key, int32_t keySelector, int32_t hashId, const uint8_t *input, int32_t inputLen,
                      uint8_t *output) noexcept;

// Transforms the modulusLen-byte signature into a block of the call's own
// and accepts it when it reads 00 01, any number of 0xFF (none included),
// 00, then the payload that hashId and input call for. A payload of a
// DigestInfo's length (34, 35 or 51) is judged only as that DigestInfo, so
// SIG_HASH_RAW never accepts one. Only reads input and signature; the block
// is judged in constant time.
Status PKCS1_V15_Verify(RSA_WorkingKey &key, int32_t keySelector, int32_t hashId, const uint8_t *input,
                        int32_t inputLen, const uint8_t *signature) noexcept;

}  // namespace calvorn
