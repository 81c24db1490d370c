// The 256-entry table of the reflected CRC-16 of polynomial 0x8005 (shared by
// CRC-16/ARC and CRC-16/MODBUS), computed by the compiler from the polynomial:
// constant data of the library, with no initialisation step at run time.
#pragma once

#include <array>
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

// Known entries of the reflected 0x8005 table.
static_assert(kCrc16Table[0] == 0x0000 && kCrc16Table[1] == 0xC0C1 && kCrc16Table[2] == 0xC181 &&
              kCrc16Table[3] == 0x0140 && kCrc16Table[4] == 0xC301 && kCrc16Table[5] == 0x03C0 &&
              kCrc16Table[6] == 0x0280 && kCrc16Table[7] == 0xC241);
static_assert(kCrc16Table[128] == 0xA001 && kCrc16Table[255] == 0x4040);

}  // namespace calvorn
