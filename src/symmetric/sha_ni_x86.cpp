// The SHA-NI paths of sha_paths.hpp: compression, padding and output in one
// body, compiled twice: legacy-SSE encoded, and VEX encoded for processors
// with AVX (the SHA instructions themselves have only the legacy encoding;
// VZEROUPPER on entry keeps a caller's dirty upper state from slowing them).
// The hash value and the final blocks live in registers from the initial
// value to the digest.
#include "symmetric/sha_paths.hpp"

#if defined(CALVORN_X86_64_KERNELS)

#include "frame/vector_registers.hpp"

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

CALVORN_SHANI_BODY __m128i Load(const uint8_t *p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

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
    CALVORN_SHANI_BODY static Sha1State Initial() {
        return {_mm_set_epi32(0x67452301, static_cast<int>(0xefcdab89), static_cast<int>(0x98badcfe), 0x10325476),
                _mm_set_epi32(static_cast<int>(0xc3d2e1f0), 0, 0, 0)};
    }

    // One block, its 16-byte pieces as loaded. w[g % 4] holds the message
    // words 4g..4g+3 of the schedule, the first in the top lane.
    CALVORN_SHANI_BODY void Compress(const __m128i *block) {
        const __m128i bigEndianWords = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
        const __m128i abcdBefore = abcd, eBefore = e;
        __m128i w[4];
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) w[i] = _mm_shuffle_epi8(block[i], bigEndianWords);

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
    CALVORN_SHANI_BODY static Sha256State Initial() {
        return {_mm_set_epi32(0x6a09e667, static_cast<int>(0xbb67ae85), 0x510e527f, static_cast<int>(0x9b05688c)),
                _mm_set_epi32(0x3c6ef372, static_cast<int>(0xa54ff53a), 0x1f83d9ab, 0x5be0cd19)};
    }

    // One block, its 16-byte pieces as loaded. w[g % 4] holds message
    // words 4g..4g+3, the first in the bottom lane.
    CALVORN_SHANI_BODY void Compress(const __m128i *block) {
        const __m128i bigEndianWords = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
        const __m128i abefBefore = abef, cdghBefore = cdgh;
        __m128i w[4];
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) w[i] = _mm_shuffle_epi8(block[i], bigEndianWords);
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            if (g >= 4) {  // W[t] = σ1(W[t-2]) + W[t-7] + σ0(W[t-15]) + W[t-16], four at a time
                w[g & 3] = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w[g & 3], w[(g + 1) & 3]),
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

    // A to H, each most significant byte first.
    CALVORN_SHANI_BODY void Write(uint8_t *digest) const {
        const __m128i feba = _mm_shuffle_epi32(abef, 0x1B), dchg = _mm_shuffle_epi32(cdgh, 0xB1);
        const __m128i bigEndianWords = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
        const __m128i dcba = _mm_blend_epi16(feba, dchg, 0xF0), hgfe = _mm_alignr_epi8(dchg, feba, 8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(digest), _mm_shuffle_epi8(dcba, bigEndianWords));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(digest + 16), _mm_shuffle_epi8(hgfe, bigEndianWords));
    }
};

// The n bytes at p (n below 16) in the low bytes of a vector, zeros above,
// with no byte read beyond p + n: overlapping loads of 8, 4 or 1 bytes.
CALVORN_SHANI_BODY __m128i LoadPart(const uint8_t *p, std::size_t n) {
    uint64_t low = 0, high = 0;
    if (n >= 8) {
        std::memcpy(&low, p, 8);
        if (n > 8) {
            std::memcpy(&high, p + n - 8, 8);
            high >>= 8 * (16 - n);
        }
    } else if (n >= 4) {
        uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        low = first | static_cast<uint64_t>(last) << (8 * (n - 4));
    } else if (n > 0) {
        low =
            p[0] | static_cast<uint64_t>(p[n / 2]) << (8 * (n / 2)) | static_cast<uint64_t>(p[n - 1]) << (8 * (n - 1));
    }
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// The message's whole blocks straight from the input; then the final one
// or two blocks, built in registers (no stack copy to wipe, no store that a
// load must wait for): the rest, 0x80, zeros to 8 bytes short of a block
// boundary, and the message length in bits, big-endian; two blocks when
// fewer than nine bytes are left in the first.
template <typename State>
CALVORN_SHANI_BODY void OneShot(const uint8_t *input, std::size_t length, uint8_t *digest) {
    State state = State::Initial();
    const std::size_t whole = length / kBlock, rest = length % kBlock;
    for (std::size_t b = 0; b < whole; ++b) {
        const __m128i block[4] = {Load(input + kBlock * b), Load(input + kBlock * b + 16),
                                  Load(input + kBlock * b + 32), Load(input + kBlock * b + 48)};
        state.Compress(block);
    }

    const uint8_t *tail = input + kBlock * whole;
    const std::size_t pieces = rest < kBlock - 8 ? 4 : 8;
    __m128i last[8];
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t at = 16 * i, n = rest > at ? rest - at : 0;
        last[i] = n >= 16 ? Load(tail + at) : LoadPart(tail + at, n);
    }
    const unsigned endMark = 8 * (rest % 16);
    const uint64_t mark = uint64_t{0x80} << (endMark % 64);
    last[rest / 16] = _mm_or_si128(last[rest / 16], endMark < 64 ? _mm_set_epi64x(0, static_cast<long long>(mark))
                                                                 : _mm_set_epi64x(static_cast<long long>(mark), 0));
    const uint64_t bits = __builtin_bswap64(static_cast<uint64_t>(length) * 8);
    last[pieces - 1] = _mm_or_si128(last[pieces - 1], _mm_set_epi64x(static_cast<long long>(bits), 0));
    state.Compress(last);
    if (pieces == 8) state.Compress(last + 4);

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
