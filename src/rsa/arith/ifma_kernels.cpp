// The IFMA exponentiation pair (ifma_kernels.hpp). Numbers in radix 2^52:
// D digits, one per 64-bit lane, in whole 512-bit vectors, with R = 2^(52D)
// above 4m so that almost-Montgomery products (inputs and outputs below 2m)
// never need a final subtraction until the end.
//
// ifma_model_kernels.cpp compiles this file again over the scalar model of
// the intrinsics (CALVORN_IFMA_MODEL), under another name.
#include "rsa/arith/ifma_kernels.hpp"

#include "rsa/arith/mulx_kernels.hpp"

#include <mbedtls/platform_util.h>

#include <cstddef>

#if defined(CALVORN_IFMA_MODEL)
#include "rsa/arith/ifma_model.hpp"
#define CALVORN_IFMA_BUILT 1
#define CALVORN_IFMA_TARGET
#elif defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "frame/vector_registers.hpp"

#include <immintrin.h>
// GCC 12's AVX-512 headers pass an undefined vector as the unused masked
// operand, and the warning fires where they are inlined.
#pragma GCC diagnostic ignored "-Wuninitialized"
#define CALVORN_IFMA_BUILT 1
#define CALVORN_IFMA_TARGET __attribute__((target("avx512f,avx512ifma")))
#endif

#if !defined(CALVORN_IFMA_KERNELS_NAME)
#define CALVORN_IFMA_KERNELS_NAME kIfmaKernels
#define CALVORN_IFMA_DEFINE_RUNS 1
#endif

namespace calvorn::arith {

#if defined(CALVORN_IFMA_BUILT)
namespace {

#if defined(CALVORN_IFMA_MODEL)
using namespace ifma_model;
using Vec = Zmm;
inline void ClearVectorRegisters() {}
#else
using Vec = __m512i;
// The registers held digits of secrets: zmm16-31 first, then VZEROALL
// clears zmm0-15 whole.
CALVORN_IFMA_TARGET inline void ClearVectorRegisters() {
    LeaveAvx512();
    LeaveAvx();
}
#endif

constexpr unsigned kDigitBits = 52;
constexpr Limb kDigitMask = (Limb{1} << kDigitBits) - 1;
constexpr unsigned kWindowBits = 5;
constexpr std::size_t kTableSize = std::size_t{1} << kWindowBits;

// R^2 mod m is reached as the Montgomery form of 2^65 squared: 65 * 2^j =
// 52D, so 52D + 65 modular doublings of 1 and j almost-Montgomery squares.
constexpr unsigned kSquaringSeed = 65;

template <std::size_t kLimbs>
struct Shape {
    static constexpr std::size_t kDigits = (64 * kLimbs + 2 + kDigitBits - 1) / kDigitBits;  // 2^(52D) > 4m
    static constexpr std::size_t kVectors = (kDigits + 7) / 8;
    static constexpr std::size_t kLanes = 8 * kVectors;
    static constexpr std::size_t kSquarings = kDigits == 10 ? 3 : 4;
    static_assert((std::size_t{kSquaringSeed} << kSquarings) == kDigitBits * kDigits, "R^2 from 2^65");
};

template <std::size_t kLanes>
struct alignas(64) Digits {
    Limb d[kLanes];
};

// All ones where x == y, else zero; no branch.
inline Limb EqualMask(Limb x, Limb y) {
    const Limb diff = x ^ y;
    return ((diff | (0 - diff)) >> 63) - 1;
}

template <std::size_t kLimbs, std::size_t kLanes>
void ToDigits(const Limb *x, Digits<kLanes> &out) {
    for (std::size_t k = 0; k < kLanes; ++k) {
        const std::size_t bit = kDigitBits * k, limb = bit / 64, offset = bit % 64;
        Limb v = 0;
        if (limb < kLimbs) {
            v = x[limb] >> offset;
            if (offset > 64 - kDigitBits && limb + 1 < kLimbs) v |= x[limb + 1] << (64 - offset);
        }
        out.d[k] = v & kDigitMask;
    }
}

// From normalized digits of a value below 2^(64 kLimbs).
template <std::size_t kLimbs, std::size_t kLanes>
void FromDigits(const Digits<kLanes> &in, Limb *x) {
    for (std::size_t i = 0; i < kLimbs; ++i) x[i] = 0;
    for (std::size_t k = 0; k < kLanes; ++k) {
        const std::size_t bit = kDigitBits * k, limb = bit / 64, offset = bit % 64;
        if (limb >= kLimbs) break;  // the digit index, not its value
        x[limb] |= in.d[k] << offset;
        if (offset > 64 - kDigitBits && limb + 1 < kLimbs) x[limb + 1] |= in.d[k] >> (64 - offset);
    }
}

// x = x - m where that does not borrow (x < 2m), else x unchanged; carryIn
// is x's bit above its limbs. The borrow first, then m or 0 subtracted: no
// copy of x to wipe.
template <std::size_t kLimbs>
void SubtractIfAtLeast(Limb *x, const Limb *m, Limb carryIn) {
    Limb borrow = 0;
    for (std::size_t i = 0; i < kLimbs; ++i) {
        borrow = static_cast<Limb>((static_cast<unsigned __int128>(x[i]) - m[i] - borrow) >> 64) & 1;
    }
    const Limb subtract = 0 - (carryIn | (borrow ^ 1));  // kept only below m
    borrow = 0;
    for (std::size_t i = 0; i < kLimbs; ++i) {
        const unsigned __int128 d = static_cast<unsigned __int128>(x[i]) - (m[i] & subtract) - borrow;
        x[i] = static_cast<Limb>(d);
        borrow = static_cast<Limb>(d >> 64) & 1;
    }
}

// x = 2x mod m for x < m.
template <std::size_t kLimbs>
void DoubleModulo(Limb *x, const Limb *m) {
    Limb carry = 0;
    for (std::size_t i = 0; i < kLimbs; ++i) {
        const Limb v = x[i];
        x[i] = (v << 1) | carry;
        carry = v >> 63;
    }
    SubtractIfAtLeast<kLimbs>(x, m, carry);
}

// Both r[k] = a[k] * b[k] / R mod m[k] (almost: below 2m[k]), digits
// normalized; k0[k] = -m[k]^-1 mod 2^52. r may be a or b. The loops over
// the two halves and the vectors are unrolled so that the vectors stay in
// registers: indexed at run time they would live (and stay) on the stack.
template <std::size_t kDigits, std::size_t kVectors>
CALVORN_IFMA_TARGET void AlmostMontMulPair(Digits<8 * kVectors> *r, const Digits<8 * kVectors> *a,
                                           const Digits<8 * kVectors> *b, const Digits<8 * kVectors> *m,
                                           const Limb *k0) {
    alignas(64) static constexpr Limb kLane0[8] = {~Limb{0}, 0, 0, 0, 0, 0, 0, 0};
    const Vec zero = _mm512_setzero_si512(), lane0 = _mm512_loadu_si512(kLane0);
    Vec acc[2][kVectors], va[2][kVectors], vm[2][kVectors], vk0[2];
#pragma GCC unroll 2
    for (int k = 0; k < 2; ++k) {
#pragma GCC unroll 4
        for (std::size_t j = 0; j < kVectors; ++j) {
            acc[k][j] = zero;
            va[k][j] = _mm512_loadu_si512(a[k].d + 8 * j);
            vm[k][j] = _mm512_loadu_si512(m[k].d + 8 * j);
        }
        vk0[k] = _mm512_set1_epi64(static_cast<long long>(k0[k]));
    }
    for (std::size_t i = 0; i < kDigits; ++i) {
#pragma GCC unroll 2
        for (int k = 0; k < 2; ++k) {
            const Vec bi = _mm512_set1_epi64(static_cast<long long>(b[k].d[i]));
#pragma GCC unroll 4
            for (std::size_t j = 0; j < kVectors; ++j) acc[k][j] = _mm512_madd52lo_epu64(acc[k][j], va[k][j], bi);
            // q = acc[0] * k0 mod 2^52 in lane 0, then in every lane.
            const Vec q = _mm512_permutexvar_epi64(zero, _mm512_madd52lo_epu64(zero, acc[k][0], vk0[k]));
#pragma GCC unroll 4
            for (std::size_t j = 0; j < kVectors; ++j) acc[k][j] = _mm512_madd52lo_epu64(acc[k][j], vm[k][j], q);
            // acc[0] is now 0 mod 2^52: one digit down, its carry kept.
            const Vec carry = _mm512_and_si512(_mm512_srli_epi64(acc[k][0], kDigitBits), lane0);
#pragma GCC unroll 4
            for (std::size_t j = 0; j + 1 < kVectors; ++j) acc[k][j] = _mm512_alignr_epi64(acc[k][j + 1], acc[k][j], 1);
            acc[k][kVectors - 1] = _mm512_alignr_epi64(zero, acc[k][kVectors - 1], 1);
            acc[k][0] = _mm512_add_epi64(acc[k][0], carry);
            // The high halves land one digit up, which is now where the low
            // halves were.
#pragma GCC unroll 4
            for (std::size_t j = 0; j < kVectors; ++j) {
                acc[k][j] = _mm512_madd52hi_epu64(acc[k][j], va[k][j], bi);
                acc[k][j] = _mm512_madd52hi_epu64(acc[k][j], vm[k][j], q);
            }
        }
    }
#pragma GCC unroll 2
    for (int k = 0; k < 2; ++k) {
#pragma GCC unroll 4
        for (std::size_t j = 0; j < kVectors; ++j) _mm512_storeu_si512(r[k].d + 8 * j, acc[k][j]);
        Limb carry = 0;
        for (std::size_t j = 0; j < 8 * kVectors; ++j) {
            const Limb x = r[k].d[j] + carry;
            r[k].d[j] = x & kDigitMask;
            carry = x >> kDigitBits;
        }
    }
}

template <std::size_t kLanes>
CALVORN_IFMA_TARGET void SelectEntry(Digits<kLanes> &out, const Digits<kLanes> (*table)[2], int k, Limb index) {
#if defined(CALVORN_IFMA_PLANTED_FAULT) && CALVORN_IFMA_PLANTED_FAULT == 1
    // For the constant-time check's self-test only: a read at a secret address.
    out = table[index][k];
    return;
#endif
    Vec acc[kLanes / 8];
#pragma GCC unroll 4
    for (Vec &v : acc) v = _mm512_setzero_si512();
    for (std::size_t e = 0; e < kTableSize; ++e) {
        const Vec mask = _mm512_set1_epi64(static_cast<long long>(EqualMask(e, index)));
#pragma GCC unroll 4
        for (std::size_t j = 0; j < kLanes / 8; ++j) {
            acc[j] = _mm512_or_si512(acc[j], _mm512_and_si512(_mm512_loadu_si512(table[e][k].d + 8 * j), mask));
        }
    }
#pragma GCC unroll 4
    for (std::size_t j = 0; j < kLanes / 8; ++j) _mm512_storeu_si512(out.d + 8 * j, acc[j]);
}

// Exponent bits [5w, 5w + 5), those past the top read as 0.
template <std::size_t kLimbs>
Limb Window(const Limb *exponent, std::size_t w) {
    const std::size_t bit = kWindowBits * w, limb = bit / 64, offset = bit % 64;
    Limb v = exponent[limb] >> offset;
    if (offset > 64 - kWindowBits && limb + 1 < kLimbs) v |= exponent[limb + 1] << (64 - offset);
    return v & (kTableSize - 1);
}

template <std::size_t kLimbs>
CALVORN_IFMA_TARGET void ModExpPair(Limb *const r[2], const Limb *const base[2], const Limb *const exponent[2],
                                    const MontModulus *const modulus[2]) noexcept {
    using S = Shape<kLimbs>;
    using Number = Digits<S::kLanes>;
    constexpr std::size_t kWindows = (64 * kLimbs + kWindowBits - 1) / kWindowBits;
    struct Work {
        Number table[kTableSize][2], m[2], rr[2], one[2], x[2], t[2];
        Limb k0[2], wide[2][kLimbs];
    } w;
    for (int k = 0; k < 2; ++k) {
        ToDigits<kLimbs>(modulus[k]->m, w.m[k]);
        w.k0[k] = modulus[k]->mInv & kDigitMask;
        w.one[k] = Number{};
        w.one[k].d[0] = 1;
        // R^2 mod m (almost): 2^(52D + 65) mod m by doubling, then squared.
        for (std::size_t i = 0; i < kLimbs; ++i) w.wide[k][i] = i == 0;
        for (std::size_t i = 0; i < kDigitBits * S::kDigits + kSquaringSeed; ++i) {
            DoubleModulo<kLimbs>(w.wide[k], modulus[k]->m);
        }
        ToDigits<kLimbs>(w.wide[k], w.rr[k]);
        ToDigits<kLimbs>(base[k], w.x[k]);
    }
    for (std::size_t i = 0; i < S::kSquarings; ++i)
        AlmostMontMulPair<S::kDigits, S::kVectors>(w.rr, w.rr, w.rr, w.m, w.k0);
    // table[e] = base^e R mod m (almost), table[0] = R mod m.
    AlmostMontMulPair<S::kDigits, S::kVectors>(w.table[0], w.rr, w.one, w.m, w.k0);
    AlmostMontMulPair<S::kDigits, S::kVectors>(w.table[1], w.x, w.rr, w.m, w.k0);
    for (std::size_t e = 2; e < kTableSize; ++e) {
        AlmostMontMulPair<S::kDigits, S::kVectors>(w.table[e], w.table[e - 1], w.table[1], w.m, w.k0);
    }
    for (int k = 0; k < 2; ++k) SelectEntry(w.x[k], w.table, k, Window<kLimbs>(exponent[k], kWindows - 1));
    for (std::size_t win = kWindows - 1; win-- > 0;) {
        for (unsigned s = 0; s < kWindowBits; ++s) AlmostMontMulPair<S::kDigits, S::kVectors>(w.x, w.x, w.x, w.m, w.k0);
        for (int k = 0; k < 2; ++k) SelectEntry(w.t[k], w.table, k, Window<kLimbs>(exponent[k], win));
#if defined(CALVORN_IFMA_PLANTED_FAULT) && CALVORN_IFMA_PLANTED_FAULT == 2
        // For the constant-time check's self-test only: zero windows skipped.
        if ((Window<kLimbs>(exponent[0], win) | Window<kLimbs>(exponent[1], win)) == 0) continue;
#endif
        AlmostMontMulPair<S::kDigits, S::kVectors>(w.x, w.x, w.t, w.m, w.k0);
    }
    // Out of Montgomery form: at most m, and m itself only for 0.
    AlmostMontMulPair<S::kDigits, S::kVectors>(w.x, w.x, w.one, w.m, w.k0);
    for (int k = 0; k < 2; ++k) {
        FromDigits<kLimbs>(w.x[k], w.wide[k]);
        SubtractIfAtLeast<kLimbs>(w.wide[k], modulus[k]->m, 0);
    }
    for (int k = 0; k < 2; ++k) {
        for (std::size_t i = 0; i < kLimbs; ++i) r[k][i] = w.wide[k][i];
    }
    mbedtls_platform_zeroize(&w, sizeof w);
    ClearVectorRegisters();
}

// The single multiplies and squares (the public operation, the key
// checks, the recombination) are the MULX/ADX path's: every processor with
// IFMA has BMI2 and ADX.
template <std::size_t kSize>
void MulxMul(Limb *r, const Limb *a, const Limb *b, const MontModulus &m) noexcept {
    kMulxKernels.mul[kSize](r, a, b, m);
}
template <std::size_t kSize>
void MulxSqr(Limb *r, const Limb *a, const MontModulus &m) noexcept {
    kMulxKernels.sqr[kSize](r, a, m);
}

}  // namespace

const ArithKernels CALVORN_IFMA_KERNELS_NAME = {
    {MulxMul<0>, MulxMul<1>, MulxMul<2>},
    {MulxSqr<0>, MulxSqr<1>, MulxSqr<2>},
    {ModExpPair<8>, ModExpPair<16>},
};

#if defined(CALVORN_IFMA_DEFINE_RUNS)
#if defined(CALVORN_IFMA_MODEL)
// The model runs anywhere the MULX/ADX kernels do (under Valgrind too,
// which hides ADX from CPUID but runs it).
bool IfmaRuns(const CpuFeatures &cpu) noexcept {
    return kMulxKernels.mul[0] != nullptr && cpu.bmi2;
}
#else
bool IfmaRuns(const CpuFeatures &cpu) noexcept {
    return cpu.ifma && MulxRuns(cpu);
}
#endif
#endif

#else  // not built

const ArithKernels CALVORN_IFMA_KERNELS_NAME = {};
#if defined(CALVORN_IFMA_DEFINE_RUNS)
bool IfmaRuns(const CpuFeatures &) noexcept {
    return false;
}
#endif

#endif

}  // namespace calvorn::arith
