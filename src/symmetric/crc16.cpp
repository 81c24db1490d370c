// CRC16: the table-driven reflected CRC-16 of polynomial 0x8005 from the
// caller's initial value, with no final XOR, through the path chosen for
// this processor (crc16_paths.hpp).
#include "calvorn.h"
#include "frame/status.hpp"
#include "symmetric/crc16_paths.hpp"
#include "symmetric/crc16_sliced.hpp"

#include <cstddef>

// The build's cap (CMake option CALVORN_CRC_PATH).
#if !defined(CALVORN_CRC_PATH_CAP)
#define CALVORN_CRC_PATH_CAP "auto"
#endif
static_assert(calvorn::NamesPathOrAuto(calvorn::kCrcPaths, CALVORN_CRC_PATH_CAP),
              "CALVORN_CRC_PATH: auto or the name of a path in the table");

namespace calvorn {

PathChoice<CrcKernel, sizeof kCrcPaths / sizeof kCrcPaths[0]> crcPath(kCrcPaths, "CALVORN_CRC_PATH",
                                                                      CALVORN_CRC_PATH_CAP);

namespace {

#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
int32_t
LongInput(uint16_t crc, const uint8_t *input, std::size_t length, uint16_t *crcOut) noexcept {
    *crcOut = crcPath.Active()(crc, input, length);
    return kSuccess;
}

}  // namespace
}  // namespace calvorn

using namespace calvorn;

extern "C" int32_t CALVORN_CALL CRC16(uint16_t crcInit, const uint8_t *input, uint32_t inputLen, uint16_t *crcOut) {
    // Long inputs leave at once, so that short calls neither save registers
    // nor look at the path. The one store comes after the last byte.
    if (inputLen >= kCrc16FoldMinLength) return LongInput(crcInit, input, inputLen, crcOut);
    *crcOut = inputLen < 4 ? CRC16_ByteSteps(crcInit, input, inputLen)  // no step fits: exactly the byte loop
                           : CRC16_SlicedSteps(crcInit, input, inputLen);
    return kSuccess;
}
