// The multi-precision kernels under the RSA engine, and the contract every
// processor path of them meets. Numbers are arrays of 64-bit limbs, least
// significant first, of a fixed count: 8, 16 or 32 limbs (the record's 512-,
// 1024- and 2048-bit fields). Every kernel runs in time and with memory
// addresses that depend only on the limb count, never on the values.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calvorn::arith {

using Limb = std::uint64_t;

// A Montgomery modulus of `limbs` limbs: m odd, mInv = -m^-1 mod 2^64.
struct MontModulus {
    const Limb *m;
    Limb mInv;
    std::size_t limbs;
};

// r = a * b * 2^(-64 * limbs) mod m, fully reduced (r < m) for a, b < m.
// r may be the same array as a or b.
using MontMulKernel = void (*)(Limb *r, const Limb *a, const Limb *b, const MontModulus &m) noexcept;

// r = a^2 * 2^(-64 * limbs) mod m, as MontMul(r, a, a, m).
using MontSqrKernel = void (*)(Limb *r, const Limb *a, const MontModulus &m) noexcept;

// The CRT's two exponentiations side by side, both of the same limb count:
// r[i] = base[i]^exponent[i] mod modulus[i], for ordinary (not Montgomery)
// residues base[i] < modulus[i]; every bit of each limbs-long exponent is
// scanned. A path that keeps its own number form (AVX-512 IFMA, 52-bit
// digits) converts in and out inside this call.
using ModExpPairKernel = void (*)(Limb *const r[2], const Limb *const base[2], const Limb *const exponent[2],
                                  const MontModulus *const modulus[2]) noexcept;

// One processor path of the engine: a kernel per limb count the engine uses
// (index 0: 8 limbs, 1: 16, 2: 32); exponentiation pairs at 8 and 16 limbs,
// null where the path uses the engine's generic one over its multiplies.
struct ArithKernels {
    MontMulKernel mul[3];
    MontSqrKernel sqr[3];
    ModExpPairKernel expPair[2];
};

}  // namespace calvorn::arith
