// Random operands for the Montgomery kernels (rsa/arith/kernels.hpp): a
// full-width odd modulus of n limbs with its -m^-1 mod 2^64, and two values
// below it.
#pragma once

#include "rsa/arith/kernels.hpp"

#include <cstddef>
#include <random>
#include <vector>

namespace calvorn::test {

struct MontgomeryOperands {
    std::vector<arith::Limb> m, a, b;
    arith::MontModulus modulus;  // points into m
};

inline arith::Limb NegatedInverse(arith::Limb m0) {
    arith::Limb x = m0;  // right to 3 bits for odd m0; Newton doubles them
    for (int i = 0; i < 5; ++i) x *= 2 - m0 * x;
    return 0 - x;
}

inline MontgomeryOperands RandomMontgomeryOperands(std::size_t n, std::mt19937_64 &random) {
    MontgomeryOperands o{std::vector<arith::Limb>(n), std::vector<arith::Limb>(n), std::vector<arith::Limb>(n), {}};
    for (std::size_t i = 0; i < n; ++i) o.m[i] = random(), o.a[i] = random(), o.b[i] = random();
    o.m[0] |= 1;
    o.m[n - 1] |= arith::Limb{1} << 63;
    o.a[n - 1] >>= 1, o.b[n - 1] >>= 1;  // below m
    o.modulus = {o.m.data(), NegatedInverse(o.m[0]), n};
    return o;
}

}  // namespace calvorn::test
