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

// What a width provides (all static, inlined). Vectors pass by reference
// only: a vector argument or result by value would need the width's target
// in this generic code, which has none of its own.
//   Vector; kLanes (16-byte lanes per vector); Half (the width with half
//   the lanes; itself for one lane);
//   void Load(Vector &v, const uint8_t *p)           16 * kLanes bytes, any alignment
//   void Constants(Vector &k, FoldConstants)         the pair in every lane
//   void FoldIn(Vector &v, const Vector &k, const uint8_t *p)
//                                                    each lane: v = low(v)*forLow ^ high(v)*forHigh ^ the bytes at p
//   void FoldOnto(Vector &sum, const Vector &v, const Vector &k)   sum ^= the same product of v
//   void AddRegister(Vector &v, uint16_t crc)        the register XORed into the first two bytes
//   void Halve(Half::Vector &half, const Vector &v, FoldConstants k)
//                                                    the first half of the lanes folded, XORed with the second
//   void Words(const Vector &v, uint64_t *low, uint64_t *high)   the first lane's two halves

// Vectors per chunk at every width: enough products in flight to cover the
// multiply's latency.
inline constexpr std::size_t kCrc16FoldRegisters = 4;

// The lanes of `v`, joined into one 128-bit value congruent to them: the
// first half of the lanes folded over the second half's bits and added to
// it, until one lane is left.
template <class Lanes, class Narrow>
inline void CRC16_JoinLanes(typename Narrow::Vector &joined, const typename Lanes::Vector &v) {
    if constexpr (Lanes::kLanes == 1) {
        joined = v;
    } else {
        typename Lanes::Half::Vector half;
        Lanes::Halve(half, v, CRC16_FoldOver(64 * Lanes::kLanes));
        CRC16_JoinLanes<typename Lanes::Half, Narrow>(joined, half);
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

    typename Wide::Vector overChunk, r[kRegisters];
    Wide::Constants(overChunk, CRC16_FoldOver(8 * kChunk));
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kRegisters; ++i) Wide::Load(r[i], input + kStride * i);
    Wide::AddRegister(r[0], crc);
    std::size_t done = kChunk;
    for (; length - done >= kChunk; done += kChunk) {
#pragma GCC unroll 8
        for (std::size_t i = 0; i < kRegisters; ++i) Wide::FoldIn(r[i], overChunk, input + done + kStride * i);
    }
    typename Wide::Vector joinOver;
#pragma GCC unroll 8
    for (std::size_t i = 0; i + 1 < kRegisters; ++i) {
        Wide::Constants(joinOver, kJoin.over[i]);
        Wide::FoldOnto(r[kRegisters - 1], r[i], joinOver);
    }
    typename Narrow::Vector value, overBlock;
    CRC16_JoinLanes<Wide, Narrow>(value, r[kRegisters - 1]);
    Narrow::Constants(overBlock, CRC16_FoldOver(128));
    for (; length - done >= 16; done += 16) Narrow::FoldIn(value, overBlock, input + done);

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
