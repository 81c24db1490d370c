/*
 * Declares the table-driven CRC-16 loop with C linkage and default visibility, so its unmangled
 * name is exported.
 */
#pragma once

#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t CalvornBenchByteLoopCrc16(uint16_t crc, const uint8_t *input,
                                                                                    uint32_t inputLen,
                                                                                    uint16_t *crcOut);
