// PKCS#1 v1.5 block formats (RFC 8017): encryption block type 2 (§7.2).
// Each routine returns 0 on success or a non-zero failure code.
#pragma once

#include "rsa/working_key.hpp"

#include <cstdint>

namespace calvorn {

// 00 02 PS 00 M with a random non-zero PS of at least 8 octets, laid into
// output and transformed in place. Fails before writing anything when
// inputLen is negative or above modulusLen - 11. input and output must not
// overlap.
int PKCS1_V15_Encrypt(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input,
                      int32_t inputLen, uint8_t *output) noexcept;

// Transforms the modulusLen-byte ciphertext into a block of the call's own,
// checks 00 02 ... 00 and copies the message to output, storing its length.
// No minimum padding length is required. On failure output and *outputLen
// are untouched; input and output may overlap.
int PKCS1_V15_Decrypt(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input,
                      uint8_t *output, int32_t *outputLen) noexcept;

}  // namespace calvorn
