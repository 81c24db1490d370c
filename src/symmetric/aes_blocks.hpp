// Whole AES blocks with the processor's AES instructions, over round keys
// that Mbed TLS's own key set-up expanded (mbedtls_aes_setkey_enc/_dec).
// Those are laid out as AESENC and AESDEC expect them: for decryption Mbed
// TLS stores the equivalent inverse cipher's keys (FIPS 197 §5.3.5), last
// round key first and the middle ones through InvMixColumns, whether its
// AES-NI or its table code did the set-up. Both directions run the same
// loop over them.
//
// Blocks go in groups: every block of a group is read before any of its
// results is written, and groups ascend, so output == input and an output
// that begins 16 bytes (or any whole number of blocks) before the input
// both work.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CALVORN_AES_KERNELS 1
#endif

namespace calvorn {

#if defined(CALVORN_AES_KERNELS)
// rounds: 10, 12 or 14; roundKeys: 16 * (rounds + 1) bytes, any alignment.
// Only where ProcessorFeatures().aesni (vaes256 for the second).
void AES_BlocksAesNi(const unsigned char *roundKeys, int rounds, bool decrypt, const uint8_t *input,
                     uint8_t *output, std::size_t blocks) noexcept;
void AES_BlocksVaes(const unsigned char *roundKeys, int rounds, bool decrypt, const uint8_t *input,
                    uint8_t *output, std::size_t blocks) noexcept;
#endif

}  // namespace calvorn
