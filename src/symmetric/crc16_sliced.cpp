// The portable CRC-16 path: table slicing.
#include "symmetric/crc16_sliced.hpp"
#include "symmetric/crc16_paths.hpp"

namespace calvorn {

uint16_t CRC16_Sliced(uint16_t crc, const uint8_t *input, std::size_t length) noexcept {
    return CRC16_SlicedSteps(crc, input, length);
}

}  // namespace calvorn
