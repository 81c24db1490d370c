// The CRC-16 floor: the byte-at-a-time loop over the 256-entry table, with
// the export's signature and in a shared object of its own, so that it is
// called exactly the way the export is (through the dynamic linker) and the
// small-input rows compare the loops, not the calls.
#include "crc_floor.hpp"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? (c >> 1) ^ 0xA001u : c >> 1;
        table[i] = static_cast<uint16_t>(c);
    }
    return table;
}
constexpr std::array<uint16_t, 256> kTable = MakeTable();

}  // namespace

extern "C" int32_t CalvornBenchByteLoopCrc16(uint16_t crc, const uint8_t *input, uint32_t inputLen, uint16_t *crcOut) {
    for (uint32_t i = 0; i < inputLen; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ input[i]) & 0xFFu]);
    *crcOut = crc;
    return 0;
}
