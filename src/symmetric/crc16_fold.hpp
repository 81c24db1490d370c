// Carry-less folding for CRC-16, written once for every register width.
//
// The message is reduced, a chunk at a time, to one 128-bit value congruent
// to it modulo the polynomial; the sliced step finishes over that value.
// A width is a set of lane operations (`Lanes` below): 128-bit PCLMULQDQ,
// 256- and 512-bit VPCLMULQDQ in crc16_x86.cpp, and a software model that
// lets the tests run the 512-bit schedule on any processor.
//
// Polynomials over GF(2): bit j of a value is the coefficient of x^j;
// P = x^16 + x^15 + x^2 + 1. In the bit order of the reflected CRC, 16
// message bytes loaded little-endian into 128 bits hold the coefficient of
// x^(127-k) in bit k, and a 64-bit half holds x^(63-k) in bit k.
#pragma once

#include "symmetric/crc16_sliced.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn {

constexpr uint32_t CRC16_XPowerModP(unsigned exponent) {
    uint32_t r = 1;
    for (unsigned i = 0; i < exponent; ++i) {
        r <<= 1;
        if ((r & 0x10000u) != 0) r ^= 0x18005u;
    }
    return r;
}

// c (degree below 16) in the bit order of a reflected 64-bit half.
constexpr uint64_t CRC16_Reflected64(uint32_t c) {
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
// folded value again fits 128 bits. Every constant of every width comes
// from here.
struct FoldConstants {
    uint64_t forLow, forHigh;  // multiply the low and the high 64-bit half
};
constexpr FoldConstants CRC16_FoldOver(unsigned bits) {
    return {CRC16_Reflected64(CRC16_XPowerModP(bits + 63)), CRC16_Reflected64(CRC16_XPowerModP(bits - 1))};
}

// What a width provides (all static, inlined):
//   Vector; kLanes (16-byte lanes per vector); Half (the width with half
//   the lanes; itself for one lane);
//   Vector Load(const uint8_t *)          16 * kLanes bytes, any alignment
//   Vector Constants(FoldConstants)       the pair in every lane
//   Vector Fold(Vector a, Vector k)       each lane: low(a)*forLow ^ high(a)*forHigh
//   Vector Xor(Vector, Vector)
//   Vector WithRegister(Vector, uint16_t) the register XORed into the first two bytes
//   Half::Vector Low(Vector), High(Vector)  the first and the second half of the lanes
//   void Words(Vector, uint64_t *low, uint64_t *high)  one lane's two halves

// Vectors per chunk at every width: enough products in flight to cover the
// multiply's latency.
inline constexpr std::size_t kCrc16FoldRegisters = 4;

// The lanes of `v`, joined into one 128-bit value congruent to them: the
// first half of the lanes folded over the second half's bits and added to it.
template <class Lanes>
inline auto CRC16_JoinLanes(typename Lanes::Vector v) {
    if constexpr (Lanes::kLanes == 1) {
        return v;
    } else {
        using Half = typename Lanes::Half;
        constexpr FoldConstants kOverHalf = CRC16_FoldOver(64 * Lanes::kLanes);
        return CRC16_JoinLanes<Half>(Half::Xor(Half::Fold(Lanes::Low(v), Half::Constants(kOverHalf)), Lanes::High(v)));
    }
}

// The register after the longest prefix of whole 16-byte blocks, given at
// least one chunk (kRegisters vectors) of input; *consumed receives that
// prefix's length. Each register folds over a whole chunk per step; at the
// end each is folded over the registers after it, their lanes joined, and
// the remaining 16-byte blocks folded in one at a time.
template <class Wide, class Narrow, std::size_t kRegisters>
inline uint16_t CRC16_FoldBlocks(uint16_t crc, const uint8_t *input, std::size_t length, std::size_t *consumed) {
    constexpr std::size_t kStride = 16 * Wide::kLanes, kChunk = kRegisters * kStride;
    constexpr FoldConstants kOverChunk = CRC16_FoldOver(8 * kChunk);
    constexpr FoldConstants kOverBlock = CRC16_FoldOver(128);
    struct Join {
        FoldConstants over[kRegisters];
    };
    constexpr Join kJoin = [] {
        Join join{};
        for (std::size_t i = 0; i + 1 < kRegisters; ++i) {
            join.over[i] = CRC16_FoldOver(static_cast<unsigned>(8 * kStride * (kRegisters - 1 - i)));
        }
        return join;
    }();

    const typename Wide::Vector overChunk = Wide::Constants(kOverChunk);
    typename Wide::Vector r[kRegisters];
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kRegisters; ++i) r[i] = Wide::Load(input + kStride * i);
    r[0] = Wide::WithRegister(r[0], crc);
    std::size_t done = kChunk;
    for (; length - done >= kChunk; done += kChunk) {
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kRegisters; ++i) {
            r[i] = Wide::Xor(Wide::Fold(r[i], overChunk), Wide::Load(input + done + kStride * i));
        }
    }
    typename Wide::Vector joined = r[kRegisters - 1];
#pragma GCC unroll 8
    for (std::size_t i = 0; i + 1 < kRegisters; ++i) {
        joined = Wide::Xor(joined, Wide::Fold(r[i], Wide::Constants(kJoin.over[i])));
    }
    typename Narrow::Vector value = CRC16_JoinLanes<Wide>(joined);
    const typename Narrow::Vector overBlock = Narrow::Constants(kOverBlock);
    for (; length - done >= 16; done += 16) value = Narrow::Xor(Narrow::Fold(value, overBlock), Narrow::Load(input + done));

    // The value is congruent to everything so far: its CRC from a zero
    // register is the register after those bytes.
    uint64_t low = 0, high = 0;
    Narrow::Words(value, &low, &high);
    *consumed = done;
    return CRC16_SliceWords(low, high);
}

// The register after all `length` bytes: the widest chunks that fit, then
// 64-byte chunks on 128 bits, then the sliced steps over the tail.
template <class Wide, class Narrow, std::size_t kRegisters>
inline uint16_t CRC16_Folded(uint16_t crc, const uint8_t *input, std::size_t length) {
    std::size_t consumed = 0;
    if (length >= kRegisters * 16 * Wide::kLanes) {
        crc = CRC16_FoldBlocks<Wide, Narrow, kRegisters>(crc, input, length, &consumed);
    } else if (length >= 64) {
        crc = CRC16_FoldBlocks<Narrow, Narrow, 4>(crc, input, length, &consumed);
    }
    return CRC16_SlicedSteps(crc, input + consumed, length - consumed);
}

}  // namespace calvorn
