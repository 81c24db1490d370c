// Byte strings to and from limbs, in time that depends on the lengths only.
#pragma once

#include "rsa/arith/kernels.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn::arith {

// The little-endian byte string of `length` octets (a record's field) into
// `limbs` limbs, the rest zero. length <= 8 * limbs, a multiple of 8 (every
// field's length is).
void LimbsFromLittleEndian(Limb *r, std::size_t limbs, const uint8_t *bytes, std::size_t length) noexcept;

// The big-endian block of 8 * limbs octets into limbs, and back.
void LimbsFromBlock(Limb *r, std::size_t limbs, const uint8_t *block) noexcept;
void BlockFromLimbs(uint8_t *block, const Limb *a, std::size_t limbs) noexcept;

}  // namespace calvorn::arith
