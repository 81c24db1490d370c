// The paths of AES_Encryption and AES_Decryption, slowest first, chosen
// through frame/processor_path.hpp under the cap CALVORN_AES_PATH. Every
// path sets the key up with Mbed TLS's own key schedule and then transforms
// the blocks; they differ in what runs the rounds.
//
// The processor paths read the round keys where Mbed TLS's set-up put them
// (mbedtls_compat.hpp), laid out as AESENC and AESDEC expect them: for
// decryption Mbed TLS stores the equivalent inverse cipher's keys (FIPS 197
// §5.3.5), last round key first and the middle ones through InvMixColumns.
// Blocks go in groups: every block of a group is read before any of its
// results is written, and groups ascend, so output == input and an output
// that begins a whole number of blocks before the input both work.
#pragma once

#include "frame/processor_path.hpp"

#include <mbedtls/aes.h>

#include <cstddef>
#include <cstdint>

// Mbed TLS built with its own AES implementation keeps the round keys in a
// layout of its own, which the processor paths would misread.
#if defined(MBEDTLS_AES_ALT) || defined(MBEDTLS_AES_SETKEY_ENC_ALT) || defined(MBEDTLS_AES_SETKEY_DEC_ALT)
#error \
    "Calvorn reads the round keys of Mbed TLS's own AES key schedule: build it without MBEDTLS_AES_ALT, MBEDTLS_AES_SETKEY_ENC_ALT and MBEDTLS_AES_SETKEY_DEC_ALT"
#endif

namespace calvorn {

inline constexpr std::size_t kAesBlock = 16;

// Sets the key up in the initialised `context` (the encryption schedule, or
// the decryption one) and, when that succeeds, transforms `blocks` 16-byte
// blocks. Returns Mbed TLS's key set-up status.
using AesKernel = int (*)(mbedtls_aes_context *context, bool encrypt, const uint8_t *key, unsigned keyBits,
                          const uint8_t *input, uint8_t *output, std::size_t blocks) noexcept;

int AES_MbedTls(mbedtls_aes_context *, bool, const uint8_t *, unsigned, const uint8_t *, uint8_t *,
                std::size_t) noexcept;
#if defined(CALVORN_X86_64_KERNELS)
// AES-NI eight blocks at a time, legacy-SSE encoded; the same with VEX
// encoding; VAES on 256 bits, sixteen blocks at a time.
int AES_AesNi(mbedtls_aes_context *, bool, const uint8_t *, unsigned, const uint8_t *, uint8_t *, std::size_t) noexcept;
int AES_AesNiAvx(mbedtls_aes_context *, bool, const uint8_t *, unsigned, const uint8_t *, uint8_t *,
                 std::size_t) noexcept;
int AES_Vaes(mbedtls_aes_context *, bool, const uint8_t *, unsigned, const uint8_t *, uint8_t *, std::size_t) noexcept;
#endif

inline constexpr ProcessorPath<AesKernel> kAesPaths[] = {
    {"mbedtls", AlwaysRuns, AES_MbedTls},
#if defined(CALVORN_X86_64_KERNELS)
    {"aesni", [](const CpuFeatures &f) noexcept { return f.aesni; }, AES_AesNi},
    {"aesni-avx", [](const CpuFeatures &f) noexcept { return f.aesni && f.avx2; }, AES_AesNiAvx},
    {"vaes", [](const CpuFeatures &f) noexcept { return f.vaes256; }, AES_Vaes},
#endif
};

// The path the exports take. Its first choice completes Mbed TLS's AES
// tables (aes_tables_once.hpp) before any caller sees it.
extern PathChoice<AesKernel, sizeof kAesPaths / sizeof kAesPaths[0]> aesPath;

namespace internal {
// The test hook: AES_Encryption (encrypt) or AES_Decryption with every check
// on kAesPaths[path], which must run here.
int32_t AES_EcbOnPath(std::size_t path, bool encrypt, const uint8_t *input, int32_t inputLen, uint8_t *output,
                      const uint8_t *key, int32_t keyLen) noexcept;
}  // namespace internal

}  // namespace calvorn
