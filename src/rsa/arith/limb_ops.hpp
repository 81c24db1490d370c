// Constant-time operations on limb arrays of a count fixed by the caller:
// no branch and no address depends on a value, only on the count. Masks are
// all-ones (true) or zero (false) limbs.
#pragma once

#include "frame/opaque.hpp"
#include "rsa/arith/kernels.hpp"
#include "rsa/arith/wide_multiply.hpp"

#include <cstddef>

namespace calvorn::arith {

using calvorn::Opaque;

inline Limb MaskFromBit(Limb bit) noexcept {
    return Opaque(0 - bit);
}
inline Limb IsZeroMask(Limb x) noexcept {
    return MaskFromBit(((x | (0 - x)) >> 63) ^ 1);
}
inline Limb EqualMask(Limb a, Limb b) noexcept {
    return IsZeroMask(a ^ b);
}
// a < b as a mask.
inline Limb LessMask(Limb a, Limb b) noexcept {
    Limb borrow = 0;
    (void)SubBorrow(a, b, 0, borrow);
    return MaskFromBit(borrow);
}

inline void Zero(Limb *r, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i) r[i] = 0;
}
inline void Copy(Limb *r, const Limb *a, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i) r[i] = a[i];
}
// r = mask ? a : r.
inline void CopyIf(Limb mask, Limb *r, const Limb *a, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i) r[i] ^= mask & (r[i] ^ a[i]);
}

// All-ones when every limb is zero.
inline Limb AllZeroMask(const Limb *a, std::size_t n) noexcept {
    Limb any = 0;
    for (std::size_t i = 0; i < n; ++i) any |= a[i];
    return IsZeroMask(any);
}
inline Limb EqualMask(const Limb *a, const Limb *b, std::size_t n) noexcept {
    Limb diff = 0;
    for (std::size_t i = 0; i < n; ++i) diff |= a[i] ^ b[i];
    return IsZeroMask(diff);
}

// r = a + b over n limbs; returns the carry (0 or 1).
inline Limb Add(Limb *r, const Limb *a, const Limb *b, std::size_t n) noexcept {
    Limb carry = 0;
    for (std::size_t i = 0; i < n; ++i) r[i] = AddCarry(a[i], b[i], carry, carry);
    return carry;
}
// r = a - b over n limbs; returns the borrow (0 or 1).
inline Limb Sub(Limb *r, const Limb *a, const Limb *b, std::size_t n) noexcept {
    Limb borrow = 0;
    for (std::size_t i = 0; i < n; ++i) r[i] = SubBorrow(a[i], b[i], borrow, borrow);
    return borrow;
}
// r = a - w over n limbs for one limb w; returns the borrow.
inline Limb SubWord(Limb *r, const Limb *a, Limb w, std::size_t n) noexcept {
    Limb borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        r[i] = SubBorrow(a[i], i == 0 ? w : 0, borrow, borrow);
    }
    return borrow;
}
// a < b over n limbs, as a mask.
inline Limb LessMask(const Limb *a, const Limb *b, std::size_t n) noexcept {
    Limb borrow = 0;
    for (std::size_t i = 0; i < n; ++i) (void)SubBorrow(a[i], b[i], borrow, borrow);
    return MaskFromBit(borrow);
}

// r = a * b: a of an limbs, b of bn limbs, r of an + bn limbs (r distinct
// from a and b).
inline void Multiply(Limb *r, const Limb *a, std::size_t an, const Limb *b, std::size_t bn) noexcept {
    Zero(r, an + bn);
    for (std::size_t i = 0; i < an; ++i) {
        Limb carry = 0;
        for (std::size_t j = 0; j < bn; ++j) r[i + j] = MulAddAdd(a[i], b[j], r[i + j], carry, carry);
        r[i + bn] = carry;
    }
}

// The limbs a secret array was held in, cleared with stores the compiler
// must keep (the barrier tells it the memory is read afterwards).
inline void Wipe(Limb *a, std::size_t n) noexcept {
#if defined(__GNUC__)
    for (std::size_t i = 0; i < n; ++i) a[i] = 0;
    __asm__ __volatile__("" : : "r"(a) : "memory");
#else
    volatile Limb *v = a;
    for (std::size_t i = 0; i < n; ++i) v[i] = 0;
#endif
}

// Wipes a fixed array of limbs when the scope ends.
template <std::size_t N>
struct SecretLimbs {
    Limb v[N] = {};
    SecretLimbs() noexcept = default;
    ~SecretLimbs() { Wipe(v, N); }
    SecretLimbs(const SecretLimbs &) = delete;
    SecretLimbs &operator=(const SecretLimbs &) = delete;
    Limb *operator+(std::size_t i) noexcept { return v + i; }
    operator Limb *() noexcept { return v; }
    operator const Limb *() const noexcept { return v; }
};

}  // namespace calvorn::arith
