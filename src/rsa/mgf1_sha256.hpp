// MGF1 over SHA-256 (RFC 8017 B.2.1), the mask generation function of OAEP
// and PSS.
#pragma once

#include "frame/status.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn {

// Writes the first maskLen octets of SHA-256(seed || I2OSP(0, 4)) ||
// SHA-256(seed || I2OSP(1, 4)) || ... into mask, and nothing beyond them;
// maskLen <= 0 writes nothing. The mask replaces what was there: callers
// apply the exclusive or themselves. mask and seed must not overlap (the
// seed is hashed again for every block). Fails only when the SHA-256
// computation fails (the mask is then incomplete).
Status MGF1_SHA256(uint8_t *mask, int32_t maskLen, const uint8_t *seed, uint32_t seedLen) noexcept;

// target[i] ^= mask[i] for i < size.
inline void XorOctets(uint8_t *target, const uint8_t *mask, std::size_t size) noexcept {
    for (std::size_t i = 0; i < size; ++i) target[i] = static_cast<uint8_t>(target[i] ^ mask[i]);
}

}  // namespace calvorn
