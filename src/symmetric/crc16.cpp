// CRC16: the table-driven reflected CRC-16 of polynomial 0x8005 from the
// caller's initial value, with no final XOR.
//
// The bytes go through in steps of 16, then at most one step of 8 and one of
// 4, then at most three one at a time: a step of N bytes takes one entry per
// byte from the slice tables N-1 down to 0 (see crc16_table.hpp), so the
// lookups of a step do not wait for one another. Every length gives the value
// of the plain byte-at-a-time loop.
#include "calvorn.h"
#include "frame/failure.hpp"
#include "symmetric/crc16_table.hpp"

#include <cstddef>

using namespace calvorn;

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

}  // namespace

extern "C" int32_t CALVORN_CALL CRC16(uint16_t crcInit, const uint8_t *input, uint32_t inputLen,
                                      uint16_t *crcOut) {
    std::size_t remaining = inputLen;
    if (remaining < 4) {  // no step fits: exactly the byte loop
        *crcOut = ByteSteps(crcInit, input, remaining);
        return kSuccess;
    }
    uint16_t crc = crcInit;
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
    *crcOut = ByteSteps(crc, input, remaining);  // the one store, after the last byte
    return kSuccess;
}
