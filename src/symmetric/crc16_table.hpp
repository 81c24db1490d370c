// The 256-entry table of the reflected CRC-16 of polynomial 0x8005 (shared by
// CRC-16/ARC and CRC-16/MODBUS), computed by the compiler from the polynomial,
// and the slicing tables derived from it: constant data of the library, with
// no initialisation step at run time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace calvorn {

// 0x8005 with its 16 bits in reverse order.
inline constexpr uint16_t kCrc16ReflectedPolynomial = 0xA001;

// Entry i: the register that the byte value i alone produces from a zero
// register, least significant bit first.
constexpr std::array<uint16_t, 256> CRC16_MakeTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1u) != 0 ? (c >> 1) ^ kCrc16ReflectedPolynomial : c >> 1;
        }
        table[i] = static_cast<uint16_t>(c);
    }
    return table;
}

inline constexpr std::array<uint16_t, 256> kCrc16Table = CRC16_MakeTable();

// The published entries of the table.
static_assert(kCrc16Table[0] == 0x0000 && kCrc16Table[1] == 0xC0C1 && kCrc16Table[2] == 0xC181 &&
              kCrc16Table[3] == 0x0140 && kCrc16Table[4] == 0xC301 && kCrc16Table[5] == 0x03C0 &&
              kCrc16Table[6] == 0x0280 && kCrc16Table[7] == 0xC241);
static_assert(kCrc16Table[128] == 0xA001 && kCrc16Table[255] == 0x4040);

// Bytes taken per step by the sliced loop.
inline constexpr std::size_t kCrc16Slices = 16;

// Slice k, entry i: the register that the byte value i followed by k zero
// bytes produces from a zero register. Slice 0 is the table itself; each
// further slice is one more table step over a zero byte. Because the CRC is
// linear, the register after kCrc16Slices bytes is the XOR of one entry per
// byte, taken from the slice that counts the bytes still to come after it
// (with the incoming register folded into the first two bytes).
constexpr std::array<std::array<uint16_t, 256>, kCrc16Slices> CRC16_MakeSlices() {
    std::array<std::array<uint16_t, 256>, kCrc16Slices> slices{};
    slices[0] = kCrc16Table;
    for (std::size_t k = 1; k < kCrc16Slices; ++k) {
        for (std::size_t i = 0; i < 256; ++i) {
            const uint16_t previous = slices[k - 1][i];
            slices[k][i] = static_cast<uint16_t>((previous >> 8) ^ kCrc16Table[previous & 0xFFu]);
        }
    }
    return slices;
}

inline constexpr std::array<std::array<uint16_t, 256>, kCrc16Slices> kCrc16SliceTables = CRC16_MakeSlices();

}  // namespace calvorn
