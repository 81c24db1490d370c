// The carry-less CRC-16 paths of crc16_paths.hpp: the one fold of
// crc16_fold.hpp over 128-bit PCLMULQDQ lanes (legacy SSE, and VEX encoded
// for processors with AVX), and over 256- and 512-bit VPCLMULQDQ vectors.
#include "symmetric/crc16_paths.hpp"

#if defined(CALVORN_X86_64_KERNELS)

#include "frame/vector_registers.hpp"
#include "symmetric/crc16_fold.hpp"

#include <immintrin.h>

namespace calvorn {
namespace {

// The lane operations carry their instructions' targets; the fold between
// them has none, so each kernel below is flattened: everything it calls is
// inlined into it and compiled for its target.
#define CALVORN_CLMUL128_BODY __attribute__((target("pclmul,sse4.1"))) static inline
#define CALVORN_CLMUL256_BODY __attribute__((target("pclmul,avx2,vpclmulqdq"))) static inline
#define CALVORN_CLMUL512_BODY __attribute__((target("pclmul,avx2,avx512f,avx512bw,avx512vl,vpclmulqdq"))) static inline

// One 16-byte lane per vector. Half names the type itself because nothing is left to split:
// CRC16_JoinLanes stops at kLanes == 1.
struct Lanes128 {
    using Vector = __m128i;
    using Half = Lanes128;
    static constexpr std::size_t kLanes = 1;
    CALVORN_CLMUL128_BODY void Load(Vector &v, const uint8_t *p) {
        v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    }
    CALVORN_CLMUL128_BODY void Constants(Vector &k, FoldConstants c) {
        // _mm_set_epi64x takes the high half first, so forLow lands in the low half, where the
        // selector 0x00 of Fold looks for it, and forHigh in the high half, for 0x11.
        k = _mm_set_epi64x(static_cast<long long>(c.forHigh), static_cast<long long>(c.forLow));
    }
    // Selector 0x00 multiplies the two low halves and 0x11 the two high halves. The low half holds
    // the earlier eight bytes, so it needs the larger power: over 128 bits the constants are x^191
    // for it and x^127 for the high half, both mod P.
    CALVORN_CLMUL128_BODY Vector Fold(Vector a, Vector k) {
        return _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), _mm_clmulepi64_si128(a, k, 0x11));
    }
    CALVORN_CLMUL128_BODY void FoldIn(Vector &v, const Vector &k, const uint8_t *p) {
        v = _mm_xor_si128(Fold(v, k), _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
    }
    // k must match the distance from v to sum. With four 16-byte registers, the first lies 48
    // bytes before the last and so takes the constants for 384 bits.
    CALVORN_CLMUL128_BODY void FoldOnto(Vector &sum, const Vector &v, const Vector &k) {
        sum = _mm_xor_si128(sum, Fold(v, k));
    }
    // The zero-extended register meets only the first two bytes in memory order: 0x1234 XORs 0x34
    // into byte 0 and 0x12 into byte 1. It belongs in the vector that holds the start of the
    // input, before that vector is folded.
    CALVORN_CLMUL128_BODY void AddRegister(Vector &v, uint16_t crc) { v = _mm_xor_si128(v, _mm_cvtsi32_si128(crc)); }
    // low receives the first eight bytes in message order and high the last eight, the order
    // CRC16_SliceWords expects. The extract of the upper half is what needs SSE4.1.
    CALVORN_CLMUL128_BODY void Words(const Vector &v, uint64_t *low, uint64_t *high) {
        *low = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
        *high = static_cast<uint64_t>(_mm_extract_epi64(v, 1));
    }
};

struct Lanes256 {
    using Vector = __m256i;
    using Half = Lanes128;
    static constexpr std::size_t kLanes = 2;
    CALVORN_CLMUL256_BODY void Load(Vector &v, const uint8_t *p) {
        v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    }
    CALVORN_CLMUL256_BODY void Constants(Vector &k, FoldConstants c) {
        // The carry-less multiply works within each 128-bit lane, so both lanes need their own
        // copy of the pair.
        k = _mm256_set_epi64x(static_cast<long long>(c.forHigh), static_cast<long long>(c.forLow),
                              static_cast<long long>(c.forHigh), static_cast<long long>(c.forLow));
    }
    CALVORN_CLMUL256_BODY Vector Fold(Vector a, Vector k) {
        return _mm256_xor_si256(_mm256_clmulepi64_epi128(a, k, 0x00), _mm256_clmulepi64_epi128(a, k, 0x11));
    }
    CALVORN_CLMUL256_BODY void FoldIn(Vector &v, const Vector &k, const uint8_t *p) {
        v = _mm256_xor_si256(Fold(v, k), _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)));
    }
    CALVORN_CLMUL256_BODY void FoldOnto(Vector &sum, const Vector &v, const Vector &k) {
        sum = _mm256_xor_si256(sum, Fold(v, k));
    }
    CALVORN_CLMUL256_BODY void AddRegister(Vector &v, uint16_t crc) {
        // The zero extension matters: a plain cast would leave the upper lane undefined and could
        // disturb bytes 16 to 31.
        v = _mm256_xor_si256(v, _mm256_zextsi128_si256(_mm_cvtsi32_si128(crc)));
    }
    // The low lane holds the earlier 16 bytes, so it is folded over the 128 bits of the high lane
    // and added to it. c must therefore be the pair for 128 bits.
    CALVORN_CLMUL256_BODY void Halve(__m128i &half, const Vector &v, FoldConstants c) {
        __m128i k;
        Lanes128::Constants(k, c);
        half = _mm_xor_si128(Lanes128::Fold(_mm256_castsi256_si128(v), k), _mm256_extracti128_si256(v, 1));
    }
};

struct Lanes512 {
    using Vector = __m512i;
    using Half = Lanes256;
    static constexpr std::size_t kLanes = 4;
    CALVORN_CLMUL512_BODY void Load(Vector &v, const uint8_t *p) { v = _mm512_loadu_si512(p); }
    CALVORN_CLMUL512_BODY void Constants(Vector &k, FoldConstants c) {
        k = _mm512_set_epi64(static_cast<long long>(c.forHigh), static_cast<long long>(c.forLow),
                             static_cast<long long>(c.forHigh), static_cast<long long>(c.forLow),
                             static_cast<long long>(c.forHigh), static_cast<long long>(c.forLow),
                             static_cast<long long>(c.forHigh), static_cast<long long>(c.forLow));
    }
    CALVORN_CLMUL512_BODY Vector Fold(Vector a, Vector k) {
        return _mm512_xor_si512(_mm512_clmulepi64_epi128(a, k, 0x00), _mm512_clmulepi64_epi128(a, k, 0x11));
    }
    // The compiler fuses the two XORs of each fold into one VPTERNLOGQ.
    CALVORN_CLMUL512_BODY void FoldIn(Vector &v, const Vector &k, const uint8_t *p) {
        v = _mm512_xor_si512(Fold(v, k), _mm512_loadu_si512(p));
    }
    CALVORN_CLMUL512_BODY void FoldOnto(Vector &sum, const Vector &v, const Vector &k) {
        sum = _mm512_xor_si512(sum, Fold(v, k));
    }
    CALVORN_CLMUL512_BODY void AddRegister(Vector &v, uint16_t crc) {
        // The register goes into lane 0 of a zeroed vector, so the other three lanes pass through
        // the XOR unchanged.
        v = _mm512_xor_si512(v, _mm512_inserti32x4(_mm512_setzero_si512(), _mm_cvtsi32_si128(crc), 0));
    }
    // Here the earlier half is 32 bytes and moves over 256 bits, so c holds x^319 and x^255 mod P.
    // Both of its lanes move by the same distance, each onto its counterpart in the later half.
    CALVORN_CLMUL512_BODY void Halve(__m256i &half, const Vector &v, FoldConstants c) {
        __m256i k;
        Lanes256::Constants(k, c);
        // Selector 0xEE picks lanes 2, 3, 2, 3, so the low 256 bits of the shuffle are the upper
        // half of v.
        half = _mm256_xor_si256(Lanes256::Fold(_mm512_castsi512_si256(v), k),
                                _mm512_castsi512_si256(_mm512_shuffle_i64x2(v, v, 0xEE)));
    }
};

}  // namespace

__attribute__((flatten, target("pclmul,sse4.1"))) uint16_t CRC16_Pclmul(uint16_t crc, const uint8_t *input,
                                                                        std::size_t length) noexcept {
    crc = CRC16_Folded<Lanes128, Lanes128, kCrc16FoldRegisters>(crc, input, length);
    LeaveSse();
    return crc;
}

// The template arguments are those of CRC16_Pclmul, so the values agree; only the target, and with
// it the instruction encoding, differs.
__attribute__((flatten, target("pclmul,avx"))) uint16_t CRC16_PclmulAvx(uint16_t crc, const uint8_t *input,
                                                                        std::size_t length) noexcept {
    EnterAvx();
    crc = CRC16_Folded<Lanes128, Lanes128, kCrc16FoldRegisters>(crc, input, length);
    LeaveAvx();
    return crc;
}

// A wide chunk is 4 * 32 = 128 bytes, equal to kCrc16FoldMinLength, so each input CRC16 sends here
// fills at least one. Of 300 bytes, 256 go in two chunks, 32 in two single blocks, and 12 in
// sliced steps of 8 and 4.
__attribute__((flatten, target("pclmul,avx2,vpclmulqdq"))) uint16_t CRC16_Vpclmul256(uint16_t crc, const uint8_t *input,
                                                                                     std::size_t length) noexcept {
    EnterAvx();
    crc = CRC16_Folded<Lanes256, Lanes128, kCrc16FoldRegisters>(crc, input, length);
    LeaveAvx();
    return crc;
}

// A wide chunk is 256 bytes here, so inputs of 64 to 255 bytes run on 128-bit lanes instead: 200
// bytes make three 64-byte chunks and one sliced step of 8.
__attribute__((flatten, target("pclmul,avx2,avx512f,avx512bw,avx512vl,vpclmulqdq"))) uint16_t CRC16_Vpclmul512(
    uint16_t crc, const uint8_t *input, std::size_t length) noexcept {
    EnterAvx();
    crc = CRC16_Folded<Lanes512, Lanes128, kCrc16FoldRegisters>(crc, input, length);
    LeaveAvx512();
    LeaveAvx();
    return crc;
}

}  // namespace calvorn

#endif
