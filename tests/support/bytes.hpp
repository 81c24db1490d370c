// Byte strings and hex for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace calvorn::test {

using Bytes = std::vector<uint8_t>;

Bytes FromHex(const std::string &hex);  // whitespace is ignored
std::string ToHex(const uint8_t *data, std::size_t size);
inline std::string ToHex(const Bytes &bytes) {
    return ToHex(bytes.data(), bytes.size());
}

// Deterministic pseudo-random bytes for test inputs (not the library's rand()).
Bytes PatternBytes(std::size_t size, uint32_t seed);

// What the library draws as its random octets after srand(seed): the low 8
// bits of the first `count` rand() calls (rand() is left that far along).
Bytes RandDraws(unsigned seed, std::size_t count);

inline Bytes Concat(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Bytes Ascii(const std::string &s) {
    return Bytes(s.begin(), s.end());
}

}  // namespace calvorn::test
