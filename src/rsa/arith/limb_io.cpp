#include "rsa/arith/limb_io.hpp"

namespace calvorn::arith {

void LimbsFromLittleEndian(Limb *r, std::size_t limbs, const uint8_t *bytes, std::size_t length) noexcept {
    for (std::size_t i = 0; i < limbs; ++i) r[i] = 0;
    for (std::size_t i = 0; i < length; ++i) r[i / 8] |= Limb{bytes[i]} << (8 * (i % 8));
}

void LimbsFromBlock(Limb *r, std::size_t limbs, const uint8_t *block) noexcept {
    const std::size_t length = 8 * limbs;
    for (std::size_t i = 0; i < limbs; ++i) r[i] = 0;
    for (std::size_t i = 0; i < length; ++i) r[i / 8] |= Limb{block[length - 1 - i]} << (8 * (i % 8));
}

void BlockFromLimbs(uint8_t *block, const Limb *a, std::size_t limbs) noexcept {
    const std::size_t length = 8 * limbs;
    for (std::size_t i = 0; i < length; ++i) block[length - 1 - i] = static_cast<uint8_t>(a[i / 8] >> (8 * (i % 8)));
}

}  // namespace calvorn::arith
