// Powers of two modulo a public modulus (n): by long division where the
// compiler has 128-bit integers, which takes a fraction of the squarings
// MontRPower needs. Variable time: for public moduli only.
#pragma once

#include "rsa/arith/kernels.hpp"

#include <cstddef>

namespace calvorn::arith {

// MontRPower(r, m, sqr, bits - 1, power) for a public m of `bits` bits
// (65 <= bits <= 64 m.limbs): r = R * 2^power mod m.
void PublicRPower(Limb *r, const MontModulus &m, MontSqrKernel sqr, std::size_t bits, std::size_t power) noexcept;

#if defined(__SIZEOF_INT128__)
// u[0..t-1] = u mod v for v of t >= 2 limbs with its top bit set and u of
// ul >= t limbs, with u[ul] a zero limb to spare (the rest of u is spent).
void PublicRemainder(Limb *u, std::size_t ul, const Limb *v, std::size_t t) noexcept;
#endif

}  // namespace calvorn::arith
