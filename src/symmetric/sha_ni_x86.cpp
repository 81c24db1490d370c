// The SHA-NI paths of sha_paths.hpp: compression, padding and output in one
// body, compiled twice: legacy-SSE encoded, and VEX encoded for processors
// with AVX (the SHA instructions themselves have only the legacy encoding;
// VZEROUPPER on entry keeps a caller's dirty upper state from slowing them).
// The hash value lives in registers from the initial value to the digest;
// the final blocks are built in one stack buffer, wiped before returning.
#include "symmetric/sha_paths.hpp"

#if defined(CALVORN_X86_64_KERNELS)

#include "symmetric/vector_registers.hpp"

#include <immintrin.h>

#include <cstring>

namespace calvorn {
namespace {

#define CALVORN_SHANI_BODY __attribute__((always_inline, target("sha,sse4.1,ssse3"))) inline

constexpr std::size_t kBlock = 64;

// FIPS 180-4 §4.2.2.
alignas(16) constexpr uint32_t kSha256K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

CALVORN_SHANI_BODY __m128i Load(const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }

// Four rounds of SHA-1 with round function f (0: Ch, 1: Parity, 2: Maj, 3: Parity).
CALVORN_SHANI_BODY __m128i Sha1FourRounds(__m128i abcd, __m128i e, int f) {
    switch (f) {
    case 0: return _mm_sha1rnds4_epu32(abcd, e, 0);
    case 1: return _mm_sha1rnds4_epu32(abcd, e, 1);
    case 2: return _mm_sha1rnds4_epu32(abcd, e, 2);
    default: return _mm_sha1rnds4_epu32(abcd, e, 3);
    }
}

// SHA-1's hash value: abcd holds A in its top lane down to D; e holds E in
// its top lane (FIPS 180-4 §5.3.1 for the initial value).
struct Sha1State {
    __m128i abcd, e;
    static constexpr std::size_t kDigestSize = 20;
    CALVORN_SHANI_BODY static Sha1State Initial() {
        return {_mm_set_epi32(0x67452301, static_cast<int>(0xefcdab89), static_cast<int>(0x98badcfe), 0x10325476),
                _mm_set_epi32(static_cast<int>(0xc3d2e1f0), 0, 0, 0)};
    }

    // w[g % 4] holds the message words 4g..4g+3 of the schedule, the first in the top lane.
    CALVORN_SHANI_BODY void Blocks(const uint8_t *data, std::size_t blocks) {
        const __m128i bigEndianWords = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
        for (; blocks > 0; --blocks, data += kBlock) {
            const __m128i abcdBefore = abcd, eBefore = e;
            __m128i w[4];
#pragma GCC unroll 4
            for (int i = 0; i < 4; ++i) w[i] = _mm_shuffle_epi8(Load(data + 16 * i), bigEndianWords);

            // E of each group of four rounds: the A of four rounds earlier,
            // rotated (SHA1NEXTE), plus the group's message words.
            __m128i abcdFourEarlier = abcd;
            abcd = Sha1FourRounds(abcd, _mm_add_epi32(e, w[0]), 0);
#pragma GCC unroll 19
            for (int g = 1; g < 20; ++g) {
                if (g >= 4) {  // W[t] = ROTL1(W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16]), four at a time
                    w[g & 3] = _mm_sha1msg2_epu32(
                        _mm_xor_si128(_mm_sha1msg1_epu32(w[g & 3], w[(g + 1) & 3]), w[(g + 2) & 3]), w[(g + 3) & 3]);
                }
                const __m128i groupE = _mm_sha1nexte_epu32(abcdFourEarlier, w[g & 3]);
                abcdFourEarlier = abcd;
                abcd = Sha1FourRounds(abcd, groupE, g / 5);
            }
            e = _mm_sha1nexte_epu32(abcdFourEarlier, eBefore);
            abcd = _mm_add_epi32(abcd, abcdBefore);
        }
    }

    // A to E, each most significant byte first: abcd's bytes reversed, then E.
    CALVORN_SHANI_BODY void Write(uint8_t *digest) const {
        const __m128i reversed = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(digest), _mm_shuffle_epi8(abcd, reversed));
        const uint32_t last = __builtin_bswap32(static_cast<uint32_t>(_mm_extract_epi32(e, 3)));
        std::memcpy(digest + 16, &last, 4);
    }
};

// SHA-256's hash value: abef holds A, B, E, F from the top lane down, cdgh
// C, D, G, H: the halves SHA256RNDS2 takes (FIPS 180-4 §5.3.3).
struct Sha256State {
    __m128i abef, cdgh;
    static constexpr std::size_t kDigestSize = 32;
    CALVORN_SHANI_BODY static Sha256State Initial() {
        return {_mm_set_epi32(0x6a09e667, static_cast<int>(0xbb67ae85), 0x510e527f, static_cast<int>(0x9b05688c)),
                _mm_set_epi32(0x3c6ef372, static_cast<int>(0xa54ff53a), 0x1f83d9ab, 0x5be0cd19)};
    }

    // w[g % 4] holds message words 4g..4g+3, the first in the bottom lane.
    CALVORN_SHANI_BODY void Blocks(const uint8_t *data, std::size_t blocks) {
        const __m128i bigEndianWords = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
        for (; blocks > 0; --blocks, data += kBlock) {
            const __m128i abefBefore = abef, cdghBefore = cdgh;
            __m128i w[4];
#pragma GCC unroll 4
            for (int i = 0; i < 4; ++i) w[i] = _mm_shuffle_epi8(Load(data + 16 * i), bigEndianWords);
#pragma GCC unroll 16
            for (int g = 0; g < 16; ++g) {
                if (g >= 4) {  // W[t] = σ1(W[t-2]) + W[t-7] + σ0(W[t-15]) + W[t-16], four at a time
                    w[g & 3] = _mm_sha256msg2_epu32(
                        _mm_add_epi32(_mm_sha256msg1_epu32(w[g & 3], w[(g + 1) & 3]),
                                      _mm_alignr_epi8(w[(g + 3) & 3], w[(g + 2) & 3], 4)),
                        w[(g + 3) & 3]);
                }
                const __m128i wk =
                    _mm_add_epi32(w[g & 3], _mm_load_si128(reinterpret_cast<const __m128i *>(kSha256K + 4 * g)));
                // Two rounds each; the halves trade places twice.
                cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
                abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0E));
            }
            abef = _mm_add_epi32(abef, abefBefore);
            cdgh = _mm_add_epi32(cdgh, cdghBefore);
        }
    }

    // A to H, each most significant byte first.
    CALVORN_SHANI_BODY void Write(uint8_t *digest) const {
        const __m128i feba = _mm_shuffle_epi32(abef, 0x1B), dchg = _mm_shuffle_epi32(cdgh, 0xB1);
        const __m128i bigEndianWords = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
        const __m128i dcba = _mm_blend_epi16(feba, dchg, 0xF0), hgfe = _mm_alignr_epi8(dchg, feba, 8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(digest), _mm_shuffle_epi8(dcba, bigEndianWords));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(digest + 16), _mm_shuffle_epi8(hgfe, bigEndianWords));
    }
};

// Zeros `blocks` 64-byte blocks with stores the compiler must keep: the
// empty asm may read the memory afterwards.
CALVORN_SHANI_BODY void ZeroBlocks(uint8_t *p, std::size_t blocks) {
    for (std::size_t i = 0; i < 4 * blocks; ++i) _mm_storeu_si128(reinterpret_cast<__m128i *>(p + 16 * i), _mm_setzero_si128());
}
CALVORN_SHANI_BODY void Wipe(uint8_t *p, std::size_t blocks) {
    ZeroBlocks(p, blocks);
    __asm__ volatile("" : : "r"(p) : "memory");
}

template <typename State>
CALVORN_SHANI_BODY void OneShot(const uint8_t *input, std::size_t length, uint8_t *digest) {
    State state = State::Initial();
    const std::size_t whole = length / kBlock, rest = length % kBlock;
    state.Blocks(input, whole);

    // The rest, 0x80, zeros to 8 bytes short of a block boundary, and the
    // message length in bits, big-endian: one block, or two when fewer than
    // nine bytes are left in the first.
    alignas(16) uint8_t last[2 * kBlock];
    const std::size_t lastBlocks = rest < kBlock - 8 ? 1 : 2;
    ZeroBlocks(last, lastBlocks);
    if (rest > 0) std::memcpy(last, input + kBlock * whole, rest);
    last[rest] = 0x80;
    const uint64_t bits = __builtin_bswap64(static_cast<uint64_t>(length) * 8);
    std::memcpy(last + kBlock * lastBlocks - 8, &bits, 8);
    state.Blocks(last, lastBlocks);
    Wipe(last, lastBlocks);

    // Only now is the digest written: input and digest may overlap.
    state.Write(digest);
}

}  // namespace

__attribute__((target("sha,sse4.1,ssse3"))) void SHA1_ShaNi(const uint8_t *input, std::size_t length,
                                                            uint8_t *digest) noexcept {
    OneShot<Sha1State>(input, length, digest);
    LeaveSse();
}
__attribute__((target("sha,sse4.1,ssse3"))) void SHA256_ShaNi(const uint8_t *input, std::size_t length,
                                                              uint8_t *digest) noexcept {
    OneShot<Sha256State>(input, length, digest);
    LeaveSse();
}
__attribute__((target("sha,avx"))) void SHA1_ShaNiAvx(const uint8_t *input, std::size_t length,
                                                      uint8_t *digest) noexcept {
    EnterAvx();
    OneShot<Sha1State>(input, length, digest);
    LeaveAvx();
}
__attribute__((target("sha,avx"))) void SHA256_ShaNiAvx(const uint8_t *input, std::size_t length,
                                                        uint8_t *digest) noexcept {
    EnterAvx();
    OneShot<Sha256State>(input, length, digest);
    LeaveAvx();
}

}  // namespace calvorn

#endif
