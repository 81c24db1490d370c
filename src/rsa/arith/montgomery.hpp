// Montgomery arithmetic around the kernels: the constants of a modulus and
// the reduction of a double-width value, in constant time for secret moduli.
#pragma once

#include "rsa/arith/kernels.hpp"

#include <cstddef>

namespace calvorn::arith {

constexpr std::size_t kMaxLimbs = 32;

// -m0^-1 mod 2^64 for odd m0 (Newton's iteration, no branch).
Limb MontInverse(Limb m0) noexcept;

// r = t * 2^(-64 n) mod m, fully reduced, for t < m * 2^(64 n); t has 2n
// limbs and is overwritten. n <= kMaxLimbs + 1.
void MontReduceWide(Limb *r, Limb *t, const Limb *m, Limb mInv, std::size_t n) noexcept;

// r = R * 2^power mod m (R = 2^(64 n), n = m.limbs; power a power of two
// from 16 to 64 n; power 64 n gives R^2): doublings up to R * 2^16, then
// Montgomery squarings. The doublings start from 2^startBit, which must be
// below m: 0 for a secret modulus (its length must not matter), bits(m) - 1
// for a public one, which leaves a few doublings only.
void MontRPower(Limb *r, const MontModulus &m, MontSqrKernel sqr, std::size_t startBit, std::size_t power) noexcept;
inline void MontRSquared(Limb *rr, const MontModulus &m, MontSqrKernel sqr, std::size_t startBit) noexcept {
    MontRPower(rr, m, sqr, startBit, 64 * m.limbs);
}

}  // namespace calvorn::arith
