// The CRC-16 the library computes (reflected, polynomial 0x8005, no final
// XOR), bit by bit: the tests' oracle, independent of the library's tables.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calvorn::test {

inline uint16_t BitwiseCrc16(uint16_t crc, const uint8_t *data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        crc = static_cast<uint16_t>(crc ^ data[i]);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>((crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1);
        }
    }
    return crc;
}

}  // namespace calvorn::test
