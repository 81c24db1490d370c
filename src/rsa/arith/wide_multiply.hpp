// The one double-width step every kernel is built from: (hi, lo) = a * b +
// c + d, which never overflows two limbs. With unsigned __int128 where the
// compiler has it; elsewhere (i686) from four 32-bit by 32-bit products, so
// the 32-bit build multiplies 32-bit limbs. Branch-free either way.
#pragma once

#include "rsa/arith/kernels.hpp"

namespace calvorn::arith {

// From four 32-bit by 32-bit products: the form of 32-bit builds, compiled
// everywhere so that the tests check it against the wide one.
inline Limb MulAddAddFromHalves(Limb a, Limb b, Limb c, Limb d, Limb &hi) noexcept {
    using Half = std::uint32_t;
    const std::uint64_t aLo = static_cast<Half>(a), aHi = a >> 32;
    const std::uint64_t bLo = static_cast<Half>(b), bHi = b >> 32;
    const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    // The middle column: at most 3 * (2^32 - 1), so it fits 64 bits.
    const std::uint64_t middle = (ll >> 32) + static_cast<Half>(lh) + static_cast<Half>(hl);
    Limb lo = (middle << 32) | static_cast<Half>(ll);
    hi = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
    lo += c;
    hi += lo < c;
    lo += d;
    hi += lo < d;
    return lo;
}

inline Limb MulAddAdd(Limb a, Limb b, Limb c, Limb d, Limb &hi) noexcept {
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 t = static_cast<unsigned __int128>(a) * b + c + d;
    hi = static_cast<Limb>(t >> 64);
    return static_cast<Limb>(t);
#else
    return MulAddAddFromHalves(a, b, c, d, hi);
#endif
}

// (carry, sum) = a + b + carryIn, carryIn and carry 0 or 1.
inline Limb AddCarry(Limb a, Limb b, Limb carryIn, Limb &carry) noexcept {
    const Limb s = a + b;
    const Limb t = s + carryIn;
    carry = static_cast<Limb>(s < a) | static_cast<Limb>(t < s);
    return t;
}

// (borrow, difference) = a - b - borrowIn, borrowIn and borrow 0 or 1.
inline Limb SubBorrow(Limb a, Limb b, Limb borrowIn, Limb &borrow) noexcept {
    const Limb s = a - b;
    const Limb t = s - borrowIn;
    borrow = static_cast<Limb>(a < b) | static_cast<Limb>(s < borrowIn);
    return t;
}

}  // namespace calvorn::arith
