// The portable CRC-16 register computation: the bytes go through in steps
// of 16, then at most one step of 8 and one of 4, then at most three one at
// a time. A step of N bytes takes one entry per byte from the slice tables
// N-1 down to 0 (crc16_table.hpp), so the lookups of a step do not wait for
// one another.
#pragma once

#include "symmetric/crc16_table.hpp"

#include <cstddef>
#include <cstdint>

// Inlined wherever used: the export's short inputs are a few nanoseconds.
#if defined(__GNUC__) || defined(__clang__)
#define CALVORN_CRC16_STEPS __attribute__((always_inline)) inline
#else
#define CALVORN_CRC16_STEPS inline
#endif

namespace calvorn {

// The register after N bytes: it is folded into the first two bytes, and
// byte i contributes the entry of slice N-1-i.
template <std::size_t N>
CALVORN_CRC16_STEPS uint16_t CRC16_SliceStep(uint16_t crc, const uint8_t *input) noexcept {
    static_assert(N >= 2 && N <= kCrc16Slices, "a step covers the register and fits the slice tables");
    const auto &t = kCrc16SliceTables;
    unsigned next = t[N - 1][(input[0] ^ crc) & 0xFFu] ^ t[N - 2][input[1] ^ (crc >> 8)];
#pragma GCC unroll 16
    for (std::size_t i = 2; i < N; ++i) next ^= t[N - 1 - i][input[i]];
    return static_cast<uint16_t>(next);
}

// The register after the 16 bytes held little-endian in two words, from a
// zero register: the step of 16 without a trip through memory.
CALVORN_CRC16_STEPS uint16_t CRC16_SliceWords(uint64_t low, uint64_t high) noexcept {
    const auto &t = kCrc16SliceTables;
    unsigned next = 0;
#pragma GCC unroll 8
    for (unsigned i = 0; i < 8; ++i) next ^= t[15 - i][(low >> (8 * i)) & 0xFFu] ^ t[7 - i][(high >> (8 * i)) & 0xFFu];
    return static_cast<uint16_t>(next);
}

// The byte loop itself, for the last bytes and for inputs too short for a step.
CALVORN_CRC16_STEPS uint16_t CRC16_ByteSteps(uint16_t crc, const uint8_t *input, std::size_t length) noexcept {
    for (std::size_t i = 0; i < length; ++i) {
        crc = static_cast<uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ input[i]) & 0xFFu]);
    }
    return crc;
}

CALVORN_CRC16_STEPS uint16_t CRC16_SlicedSteps(uint16_t crc, const uint8_t *input, std::size_t remaining) noexcept {
    for (; remaining >= 16; remaining -= 16, input += 16) crc = CRC16_SliceStep<16>(crc, input);
    if (remaining >= 8) {
        crc = CRC16_SliceStep<8>(crc, input);
        remaining -= 8;
        input += 8;
    }
    if (remaining >= 4) {
        crc = CRC16_SliceStep<4>(crc, input);
        remaining -= 4;
        input += 4;
    }
    return CRC16_ByteSteps(crc, input, remaining);
}

}  // namespace calvorn
