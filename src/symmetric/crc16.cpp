// CRC16: the table-driven reflected CRC-16 of polynomial 0x8005 from the
// caller's initial value, with no final XOR.
#include "calvorn.h"
#include "frame/failure.hpp"
#include "symmetric/crc16_table.hpp"

using namespace calvorn;

extern "C" int32_t CALVORN_CALL CRC16(uint16_t crcInit, const uint8_t *input, uint32_t inputLen,
                                      uint16_t *crcOut) {
    uint16_t crc = crcInit;
    for (uint32_t i = 0; i < inputLen; ++i) {
        crc = static_cast<uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ input[i]) & 0xFFu]);
    }
    *crcOut = crc;  // the one store, after the last byte
    return kSuccess;
}
