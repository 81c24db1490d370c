// Modular exponentiation over a path's kernels. Bases are ordinary residues
// below the modulus; results are fully reduced ordinary residues.
#pragma once

#include "rsa/arith/kernels.hpp"

#include <cstdint>

namespace calvorn::arith {

// The kernel index of a limb count: 8 -> 0, 16 -> 1, 32 -> 2.
constexpr std::size_t KernelIndex(std::size_t limbs) noexcept {
    return limbs == 8 ? 0 : limbs == 16 ? 1 : 2;
}

// r = base^exponent mod m for a secret exponent of m.limbs limbs: a fixed
// 4-bit window over every bit, each table entry read with masks. rr is
// R^2 mod m.
void ModExpSecret(Limb *r, const Limb *base, const Limb *exponent, const MontModulus &m, const Limb *rr,
                  const ArithKernels &k) noexcept;

// The CRT's pair: the path's own kernel where it has one, else two
// ModExpSecret calls with rr[i] = R^2 mod modulus[i].
void ModExpPair(Limb *const r[2], const Limb *const base[2], const Limb *const exponent[2],
                const MontModulus *const modulus[2], const Limb *const rr[2], const ArithKernels &k) noexcept;

// r = base^e mod m for a public exponent e >= 1: square and multiply,
// branching on the bits of e only. rr is R^2 mod m.
void ModExpPublic(Limb *r, const Limb *base, std::uint32_t e, const MontModulus &m, const Limb *rr,
                  const ArithKernels &k) noexcept;

}  // namespace calvorn::arith
