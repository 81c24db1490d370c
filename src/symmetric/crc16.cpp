// CRC16: the table-driven reflected CRC-16 of polynomial 0x8005 from the
// caller's initial value, with no final XOR.
//
// Sliced path: the bytes go through in steps of 16, then at most one step of
// 8 and one of 4, then at most three one at a time. A step of N bytes takes
// one entry per byte from the slice tables N-1 down to 0 (crc16_table.hpp),
// so the lookups of a step do not wait for one another.
//
// Carry-less path (x86-64 with PCLMULQDQ, long inputs): the message is
// reduced 64 bytes at a time to a 128-bit value congruent to it modulo the
// polynomial, and the sliced path finishes over that value and the tail.
#include "calvorn.h"
#include "frame/status.hpp"
#include "frame/cpu_features.hpp"
#include "symmetric/crc16_paths.hpp"
#include "symmetric/crc16_table.hpp"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CALVORN_CRC16_CARRYLESS 1
#include <immintrin.h>
#endif

namespace calvorn {
namespace {

// The register after N bytes: it is folded into the first two bytes, and
// byte i contributes the entry of slice N-1-i.
template <std::size_t N>
inline uint16_t SliceStep(uint16_t crc, const uint8_t *input) {
    static_assert(N >= 2 && N <= kCrc16Slices, "a step covers the register and fits the slice tables");
    const auto &t = kCrc16SliceTables;
    unsigned next = t[N - 1][(input[0] ^ crc) & 0xFFu] ^ t[N - 2][input[1] ^ (crc >> 8)];
    for (std::size_t i = 2; i < N; ++i) next ^= t[N - 1 - i][input[i]];
    return static_cast<uint16_t>(next);
}

// The byte loop itself, for the last bytes and for inputs too short for a step.
inline uint16_t ByteSteps(uint16_t crc, const uint8_t *input, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        crc = static_cast<uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ input[i]) & 0xFFu]);
    }
    return crc;
}

inline uint16_t Sliced(uint16_t crc, const uint8_t *input, std::size_t remaining) {
    for (; remaining >= 16; remaining -= 16, input += 16) crc = SliceStep<16>(crc, input);
    if (remaining >= 8) {
        crc = SliceStep<8>(crc, input);
        remaining -= 8;
        input += 8;
    }
    if (remaining >= 4) {
        crc = SliceStep<4>(crc, input);
        remaining -= 4;
        input += 4;
    }
    return ByteSteps(crc, input, remaining);
}

#if defined(CALVORN_CRC16_CARRYLESS)

// Polynomials over GF(2) below: bit j of a value is the coefficient of x^j;
// P = x^16 + x^15 + x^2 + 1.
constexpr uint32_t XPowerModP(unsigned exponent) {
    uint32_t r = 1;
    for (unsigned i = 0; i < exponent; ++i) {
        r <<= 1;
        if ((r & 0x10000u) != 0) r ^= 0x18005u;
    }
    return r;
}

// The bit order of the reflected CRC: 16 message bytes loaded little-endian
// into 128 bits hold the coefficient of x^(127-k) in bit k, and a 64-bit
// half holds x^(63-k) in bit k. This writes c (degree below 16) that way.
constexpr uint64_t Reflected64(uint32_t c) {
    uint64_t r = 0;
    for (unsigned j = 0; j < 16; ++j) {
        if (((c >> j) & 1u) != 0) r |= uint64_t{1} << (63 - j);
    }
    return r;
}

// A 128-bit value A = H x^64 + L (H in the low half, L in the high half)
// folded over d further bits is A x^d = H x^(d+64) + L x^d. Carry-less
// products of two reflected 64-bit halves come out one bit position short of
// the 128-bit layout, a factor x, which the constants absorb: they are
// x^(d+63) and x^(d-1) mod P. The products have degree below 80, so the
// folded value again fits 128 bits.
struct FoldConstants {
    uint64_t high, low;
};
constexpr FoldConstants FoldOver(unsigned bits) {
    return {Reflected64(XPowerModP(bits + 63)), Reflected64(XPowerModP(bits - 1))};
}
constexpr FoldConstants kFold128 = FoldOver(128);  // to the next 16 bytes
constexpr FoldConstants kFold512 = FoldOver(512);  // to the same lane 64 bytes on

__attribute__((target("pclmul"))) inline __m128i Fold(__m128i a, __m128i constants) {
    return _mm_xor_si128(_mm_clmulepi64_si128(a, constants, 0x00), _mm_clmulepi64_si128(a, constants, 0x11));
}

__attribute__((target("pclmul"))) inline __m128i Load(const uint8_t *p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

// Four lanes of 16 bytes folded 64 bytes at a time, then joined, then the
// remaining whole 16-byte blocks; the register enters as the first two
// message bytes. Returns the register after the whole blocks.
__attribute__((target("pclmul"))) uint16_t CarrylessRun(uint16_t crc, const uint8_t *input,
                                                        std::size_t length, std::size_t *consumed) {
    const __m128i fold512 = _mm_set_epi64x(static_cast<long long>(kFold512.low),
                                           static_cast<long long>(kFold512.high));
    const __m128i fold128 = _mm_set_epi64x(static_cast<long long>(kFold128.low),
                                           static_cast<long long>(kFold128.high));
    __m128i lane0 = _mm_xor_si128(Load(input), _mm_cvtsi32_si128(crc));
    __m128i lane1 = Load(input + 16);
    __m128i lane2 = Load(input + 32);
    __m128i lane3 = Load(input + 48);
    std::size_t done = 64;
    for (; length - done >= 64; done += 64) {
        lane0 = _mm_xor_si128(Fold(lane0, fold512), Load(input + done));
        lane1 = _mm_xor_si128(Fold(lane1, fold512), Load(input + done + 16));
        lane2 = _mm_xor_si128(Fold(lane2, fold512), Load(input + done + 32));
        lane3 = _mm_xor_si128(Fold(lane3, fold512), Load(input + done + 48));
    }
    __m128i value = _mm_xor_si128(Fold(lane0, fold128), lane1);
    value = _mm_xor_si128(Fold(value, fold128), lane2);
    value = _mm_xor_si128(Fold(value, fold128), lane3);
    for (; length - done >= 16; done += 16) value = _mm_xor_si128(Fold(value, fold128), Load(input + done));

    // The value is congruent to everything so far: its CRC from a zero
    // register is the register after those bytes.
    uint8_t bytes[16];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes), value);
    *consumed = done;
    return SliceStep<16>(0, bytes);
}

#endif

}  // namespace

namespace internal {

uint16_t CRC16_Sliced(uint16_t crc, const uint8_t *input, std::size_t length) noexcept {
    return Sliced(crc, input, length);
}

bool CRC16_HasCarryless() noexcept {
#if defined(CALVORN_CRC16_CARRYLESS)
    // Asked once per process, on first use (a virtual machine traps CPUID).
    return ProcessorFeatures().pclmul;
#else
    return false;
#endif
}

uint16_t CRC16_Carryless(uint16_t crc, const uint8_t *input, std::size_t length) noexcept {
#if defined(CALVORN_CRC16_CARRYLESS)
    if (length >= kCrc16CarrylessMinLength) {
        std::size_t consumed = 0;
        crc = CarrylessRun(crc, input, length, &consumed);
        input += consumed;
        length -= consumed;
    }
#endif
    return Sliced(crc, input, length);
}

}  // namespace internal

namespace {

using internal::CRC16_Carryless;
using internal::CRC16_HasCarryless;

#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
int32_t LongInput(uint16_t crc, const uint8_t *input, std::size_t length, uint16_t *crcOut) noexcept {
    *crcOut = CRC16_HasCarryless() ? CRC16_Carryless(crc, input, length) : Sliced(crc, input, length);
    return kSuccess;
}

}  // namespace
}  // namespace calvorn

using namespace calvorn;

extern "C" int32_t CALVORN_CALL CRC16(uint16_t crcInit, const uint8_t *input, uint32_t inputLen,
                                      uint16_t *crcOut) {
    // Long inputs leave at once, so that short calls neither save registers
    // nor pass the processor check. The one store comes after the last byte.
    if (inputLen >= internal::kCrc16CarrylessMinLength) return LongInput(crcInit, input, inputLen, crcOut);
    *crcOut = inputLen < 4 ? ByteSteps(crcInit, input, inputLen)  // no step fits: exactly the byte loop
                           : Sliced(crcInit, input, inputLen);
    return kSuccess;
}
