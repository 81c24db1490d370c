/*
 * Converts between byte strings and 64-bit limbs by shifts, so the results do not depend on the
 * host's byte order.
 */
#include "rsa/arith/limb_io.hpp"

namespace calvorn::arith {
namespace {

// The limb of 8 octets, least significant first (a single load where the
// compiler sees it is one).
Limb LittleEndianLimb(const uint8_t *bytes) noexcept {
    Limb w = 0;
    for (unsigned b = 0; b < 8; ++b) w |= Limb{bytes[b]} << (8 * b);
    return w;
}

Limb BigEndianLimb(const uint8_t *bytes) noexcept {
    Limb w = 0;
    for (unsigned b = 0; b < 8; ++b) w = w << 8 | bytes[b];
    return w;
}

}  // namespace

void LimbsFromLittleEndian(Limb *r, std::size_t limbs, const uint8_t *bytes, std::size_t length) noexcept {
    // A 64-octet field read into 16 limbs fills r[0] to r[7] and zeroes r[8] to r[15].
    const std::size_t whole = length / 8;
    for (std::size_t i = 0; i < whole; ++i) r[i] = LittleEndianLimb(bytes + 8 * i);
    for (std::size_t i = whole; i < limbs; ++i) r[i] = 0;
}

void LimbsFromBlock(Limb *r, std::size_t limbs, const uint8_t *block) noexcept {
    // Limb 0 is the least significant, so it comes from the block's last 8 octets: offset 120 when
    // limbs is 16.
    for (std::size_t i = 0; i < limbs; ++i) r[i] = BigEndianLimb(block + 8 * (limbs - 1 - i));
}

void BlockFromLimbs(uint8_t *block, const Limb *a, std::size_t limbs) noexcept {
    for (std::size_t i = 0; i < limbs; ++i) {
        uint8_t *out = block + 8 * (limbs - 1 - i);
        // The shift falls from 56 to 0, which puts each limb's top byte first.
        for (unsigned b = 0; b < 8; ++b) out[b] = static_cast<uint8_t>(a[i] >> (56 - 8 * b));
    }
}

}  // namespace calvorn::arith
