/*
 * Turns hex text into octets and back, and gives tests repeatable octet strings from a local
 * generator or from the process-wide rand().
 */
#include "bytes.hpp"

#include <cctype>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace calvorn::test {

Bytes FromHex(const std::string &hex) {
    Bytes out;
    // Minus one means no digit is pending, so whitespace may even split the two digits of an
    // octet.
    int high = -1;
    for (char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        // Other characters fall outside 0 to 15: 'g' gives 16 and '-' gives 45 - 97 + 10 = -42.
        const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (v < 0 || v > 15) throw std::invalid_argument("bad hex digit");
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return out;
}

std::string ToHex(const uint8_t *data, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

Bytes PatternBytes(std::size_t size, uint32_t seed) {
    std::mt19937 engine(seed);
    Bytes out(size);
    // The C++ standard fixes mt19937's output sequence, so a seed gives the same octets on every
    // platform.
    for (auto &b : out) b = static_cast<uint8_t>(engine());
    return out;
}

Bytes RandDraws(unsigned seed, std::size_t count) {
    std::srand(seed);
    Bytes draws(count);
    for (auto &octet : draws) octet = static_cast<uint8_t>(std::rand() & 0xFF);
    return draws;
}

}  // namespace calvorn::test
