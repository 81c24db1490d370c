// The padding octets of PKCS#1 v1.5 encryption, the OAEP seed and the PSS
// salt: one call of the C runtime's rand() per octet, low 8 bits. The library
// never seeds the generator; the host's srand (or its absence) decides the
// sequence.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace calvorn {

inline uint8_t RandomOctet() noexcept {
    return static_cast<uint8_t>(std::rand() & 0xFF);
}

// Draws again while the octet is zero.
inline uint8_t NonZeroRandomOctet() noexcept {
    uint8_t octet;
    do {
        octet = RandomOctet();
    } while (octet == 0);
    return octet;
}

// count consecutive draws, the first into out[0].
inline void FillRandomOctets(uint8_t *out, int count) noexcept {
    for (int i = 0; i < count; ++i) out[i] = RandomOctet();
}

}  // namespace calvorn
