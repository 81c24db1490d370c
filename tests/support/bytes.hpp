// Byte strings and hex for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace calvorn::test {

using Bytes = std::vector<uint8_t>;

Bytes FromHex(const std::string &hex);  // whitespace is ignored
std::string ToHex(const uint8_t *data, std::size_t size);
inline std::string ToHex(const Bytes &bytes) { return ToHex(bytes.data(), bytes.size()); }

// Deterministic pseudo-random bytes for test inputs (not the library's rand()).
Bytes PatternBytes(std::size_t size, uint32_t seed);

}  // namespace calvorn::test
