// The AES processor paths of aes_paths.hpp. One body per path, written once
// with 128-bit intrinsics and compiled twice where the encoding matters: as
// legacy SSE, and with VEX encoding for processors with AVX. These files are
// compiled optimised in every build type (CMakeLists.txt): round keys and
// blocks then stay in registers and in the one wiped array below, never in
// stack slots nobody wipes.
#include "symmetric/aes_paths.hpp"

#if defined(CALVORN_X86_64_KERNELS)

#include "frame/mbedtls_compat.hpp"
#include "frame/opaque.hpp"
#include "frame/vector_registers.hpp"

#include <mbedtls/platform_util.h>

#include <immintrin.h>

namespace calvorn {
namespace {

#define CALVORN_AESNI_BODY __attribute__((always_inline, target("aes,sse2"))) inline
#define CALVORN_VAES_BODY __attribute__((always_inline, target("aes,avx2,vaes"))) inline

// Eight blocks in flight hide the latency of AESENC; eight more would only
// spill registers.
constexpr std::size_t kAesNiGroup = 8;
// Below this many blocks, widening the round keys costs more than it saves.
constexpr std::size_t kVaesMinBlocks = 8;

// The round keys are read from memory by every group: the compiler sees a
// new pointer each time (Opaque), so it cannot hoist keys into registers
// that it would then spill to stack slots nobody wipes.

CALVORN_AESNI_BODY int SetUpKey(mbedtls_aes_context *context, bool encrypt, const uint8_t *key, unsigned keyBits) {
    return encrypt ? mbedtls_aes_setkey_enc(context, key, keyBits) : mbedtls_aes_setkey_dec(context, key, keyBits);
}

// Aligned loads let the compiler fold the key into a legacy-SSE AESENC's
// memory operand; the context keeps the keys wherever its layout puts them.
template <bool kAligned>
CALVORN_AESNI_BODY __m128i RoundKey(const unsigned char *roundKeys, int round) {
    const auto *p = reinterpret_cast<const __m128i *>(roundKeys + 16 * round);
    return kAligned ? _mm_load_si128(p) : _mm_loadu_si128(p);
}
template <bool kDecrypt>
CALVORN_AESNI_BODY __m128i Round(__m128i block, __m128i key) {
    return kDecrypt ? _mm_aesdec_si128(block, key) : _mm_aesenc_si128(block, key);
}
template <bool kDecrypt>
CALVORN_AESNI_BODY __m128i LastRound(__m128i block, __m128i key) {
    return kDecrypt ? _mm_aesdeclast_si128(block, key) : _mm_aesenclast_si128(block, key);
}

// N blocks read, transformed together, then written.
template <bool kAligned, bool kDecrypt, std::size_t N>
CALVORN_AESNI_BODY void AesNiGroup(const unsigned char *roundKeys, int rounds, const uint8_t *input, uint8_t *output) {
    __m128i b[N];
    const __m128i first = RoundKey<kAligned>(roundKeys, 0);
#pragma GCC unroll 8
    for (std::size_t i = 0; i < N; ++i) {
        b[i] = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(input + 16 * i)), first);
    }
    for (int r = 1; r < rounds; ++r) {
        const __m128i key = RoundKey<kAligned>(roundKeys, r);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < N; ++i) b[i] = Round<kDecrypt>(b[i], key);
    }
    const __m128i last = RoundKey<kAligned>(roundKeys, rounds);
#pragma GCC unroll 8
    for (std::size_t i = 0; i < N; ++i) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(output + 16 * i), LastRound<kDecrypt>(b[i], last));
    }
}

template <bool kAligned, bool kDecrypt>
CALVORN_AESNI_BODY void AesNiBlocks(const unsigned char *roundKeys, int rounds, const uint8_t *input, uint8_t *output,
                                    std::size_t blocks) {
    for (; blocks >= kAesNiGroup; blocks -= kAesNiGroup, input += 16 * kAesNiGroup, output += 16 * kAesNiGroup) {
        AesNiGroup<kAligned, kDecrypt, kAesNiGroup>(Opaque(roundKeys), rounds, input, output);
    }
    if (blocks >= 4) {
        AesNiGroup<kAligned, kDecrypt, 4>(Opaque(roundKeys), rounds, input, output);
        blocks -= 4, input += 64, output += 64;
    }
    if (blocks >= 2) {
        AesNiGroup<kAligned, kDecrypt, 2>(Opaque(roundKeys), rounds, input, output);
        blocks -= 2, input += 32, output += 32;
    }
    if (blocks == 1) AesNiGroup<kAligned, kDecrypt, 1>(Opaque(roundKeys), rounds, input, output);
}

// The whole path on 128 bits: key set-up, then the blocks.
CALVORN_AESNI_BODY int AesNiPath(mbedtls_aes_context *context, bool encrypt, const uint8_t *key, unsigned keyBits,
                                 const uint8_t *input, uint8_t *output, std::size_t blocks) {
    const int status = SetUpKey(context, encrypt, key, keyBits);
    if (status != 0 || blocks == 0) return status;
    const unsigned char *roundKeys = mbed::AesRoundKeys(context);
    const int rounds = mbed::AesRounds(context);
    if (reinterpret_cast<std::uintptr_t>(roundKeys) % 16 == 0) {
        encrypt ? AesNiBlocks<true, false>(roundKeys, rounds, input, output, blocks)
                : AesNiBlocks<true, true>(roundKeys, rounds, input, output, blocks);
    } else {
        encrypt ? AesNiBlocks<false, false>(roundKeys, rounds, input, output, blocks)
                : AesNiBlocks<false, true>(roundKeys, rounds, input, output, blocks);
    }
    return 0;
}

template <bool kDecrypt>
CALVORN_VAES_BODY __m256i WideRound(__m256i blocks, __m256i key) {
    return kDecrypt ? _mm256_aesdec_epi128(blocks, key) : _mm256_aesenc_epi128(blocks, key);
}
template <bool kDecrypt>
CALVORN_VAES_BODY __m256i WideLastRound(__m256i blocks, __m256i key) {
    return kDecrypt ? _mm256_aesdeclast_epi128(blocks, key) : _mm256_aesenclast_epi128(blocks, key);
}
// Unaligned loads, because not every x86-64 target aligns the stack to 32 bytes.
CALVORN_VAES_BODY __m256i WideKey(const unsigned char *keys, int round) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(keys + 32 * round));
}

// 2N blocks in N registers, read, transformed together, then written.
template <bool kDecrypt, std::size_t N>
CALVORN_VAES_BODY void VaesGroup(const unsigned char *keys, int rounds, const uint8_t *input, uint8_t *output) {
    __m256i b[N];
    const __m256i first = WideKey(keys, 0);
#pragma GCC unroll 8
    for (std::size_t i = 0; i < N; ++i) {
        b[i] = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(input + 32 * i)), first);
    }
    for (int r = 1; r < rounds; ++r) {
        const __m256i key = WideKey(keys, r);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < N; ++i) b[i] = WideRound<kDecrypt>(b[i], key);
    }
    const __m256i last = WideKey(keys, rounds);
#pragma GCC unroll 8
    for (std::size_t i = 0; i < N; ++i) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(output + 32 * i), WideLastRound<kDecrypt>(b[i], last));
    }
}

// Sixteen blocks in flight: VAESENC on 256 bits issues like AESENC on 128.
template <bool kDecrypt>
CALVORN_VAES_BODY void VaesBlocks(const unsigned char *roundKeys, int rounds, const uint8_t *input, uint8_t *output,
                                  std::size_t blocks) {
    // Each round key in both lanes; wiped before returning.
    unsigned char keys[15 * 32];
    for (int r = 0; r <= rounds; ++r) {
        const __m128i key = _mm_loadu_si128(reinterpret_cast<const __m128i *>(roundKeys + 16 * r));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(keys + 32 * r), _mm256_broadcastsi128_si256(key));
    }
    for (; blocks >= 16; blocks -= 16, input += 256, output += 256) {
        VaesGroup<kDecrypt, 8>(Opaque(keys), rounds, input, output);
    }
    if (blocks >= 8) {
        VaesGroup<kDecrypt, 4>(Opaque(keys), rounds, input, output);
        blocks -= 8, input += 128, output += 128;
    }
    for (; blocks >= 2; blocks -= 2, input += 32, output += 32)
        VaesGroup<kDecrypt, 1>(Opaque(keys), rounds, input, output);
    mbedtls_platform_zeroize(keys, sizeof keys);
    // The odd last block on 128 bits, over the context's own keys.
    if (blocks == 1) AesNiBlocks<false, kDecrypt>(roundKeys, rounds, input, output, 1);
}

}  // namespace

__attribute__((target("aes,sse2"))) int AES_AesNi(mbedtls_aes_context *context, bool encrypt, const uint8_t *key,
                                                  unsigned keyBits, const uint8_t *input, uint8_t *output,
                                                  std::size_t blocks) noexcept {
    const int status = AesNiPath(context, encrypt, key, keyBits, input, output, blocks);
    LeaveSse();
    return status;
}

__attribute__((target("aes,avx"))) int AES_AesNiAvx(mbedtls_aes_context *context, bool encrypt, const uint8_t *key,
                                                    unsigned keyBits, const uint8_t *input, uint8_t *output,
                                                    std::size_t blocks) noexcept {
    EnterAvx();
    const int status = AesNiPath(context, encrypt, key, keyBits, input, output, blocks);
    LeaveAvx();
    return status;
}

__attribute__((target("aes,avx2,vaes"))) int AES_Vaes(mbedtls_aes_context *context, bool encrypt, const uint8_t *key,
                                                      unsigned keyBits, const uint8_t *input, uint8_t *output,
                                                      std::size_t blocks) noexcept {
    EnterAvx();
    int status = 0;
    if (blocks < kVaesMinBlocks) {
        status = AesNiPath(context, encrypt, key, keyBits, input, output, blocks);
    } else if ((status = SetUpKey(context, encrypt, key, keyBits)) == 0) {
        const unsigned char *roundKeys = mbed::AesRoundKeys(context);
        const int rounds = mbed::AesRounds(context);
        encrypt ? VaesBlocks<false>(roundKeys, rounds, input, output, blocks)
                : VaesBlocks<true>(roundKeys, rounds, input, output, blocks);
    }
    LeaveAvx();
    return status;
}

}  // namespace calvorn

#endif
