// Octet work whose time and addresses do not depend on the octets: the
// decoding steps read blocks that come from the private key (or hold
// plaintext) this way up to their verdict. Masks are all-ones or zero.
#pragma once

#include "frame/opaque.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn {

// All-ones when x is not zero.
inline uint32_t NonZeroMask(uint32_t x) noexcept {
    return Opaque(0u - ((x | (0u - x)) >> 31));
}
inline uint32_t ZeroMask(uint32_t x) noexcept {
    return ~NonZeroMask(x);
}
inline uint32_t EqualMask(uint32_t a, uint32_t b) noexcept {
    return ZeroMask(a ^ b);
}
// a < b for a, b < 2^31.
inline uint32_t LessMask(uint32_t a, uint32_t b) noexcept {
    return Opaque(0u - ((a - b) >> 31));
}

// The index of the first zero octet in [from, to) and whether there is one.
struct FirstZero {
    uint32_t index = 0;
    uint32_t found = 0;  // mask
};
inline FirstZero FindFirstZero(const uint8_t *block, uint32_t from, uint32_t to) noexcept {
    FirstZero first;
    for (uint32_t i = from; i < to; ++i) {
        const uint32_t zero = ZeroMask(block[i]);
        first.index |= zero & ~first.found & i;
        first.found |= zero;
    }
    return first;
}

// Non-zero when the n octets of a and b differ anywhere.
inline uint32_t Differ(const uint8_t *a, const uint8_t *b, std::size_t n) noexcept {
    uint32_t diff = 0;
    for (std::size_t i = 0; i < n; ++i) diff |= static_cast<uint32_t>(a[i] ^ b[i]);
    return diff;
}

}  // namespace calvorn
