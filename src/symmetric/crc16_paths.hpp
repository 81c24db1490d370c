// The two ways CRC16 computes its register, both giving the value of the
// plain byte-at-a-time table loop for every input: slicing over the tables
// of crc16_table.hpp, and on x86-64 processors with carry-less
// multiplication, folding 64 bytes at a time with PCLMULQDQ. CRC16 takes
// the second for long inputs when the processor has it. Internal: the tests
// reach each path through these hooks; nothing outside the library does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calvorn::internal {

// The register after `length` bytes from `crc`, by table slicing.
uint16_t CRC16_Sliced(uint16_t crc, const uint8_t *input, std::size_t length) noexcept;

// True when the carry-less path is built in and this processor runs it.
bool CRC16_HasCarryless() noexcept;

// The register after `length` bytes from `crc` by carry-less folding; only
// when CRC16_HasCarryless(). Inputs shorter than kCrc16CarrylessMinLength
// go to the sliced path.
uint16_t CRC16_Carryless(uint16_t crc, const uint8_t *input, std::size_t length) noexcept;

inline constexpr std::size_t kCrc16CarrylessMinLength = 128;

}  // namespace calvorn::internal
