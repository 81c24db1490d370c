#include "rsa/arith/montgomery.hpp"

#include "rsa/arith/limb_ops.hpp"

namespace calvorn::arith {

Limb MontInverse(Limb m0) noexcept {
    Limb x = m0;                                  // m0 * m0 = 1 mod 8: three bits right
    for (int i = 0; i < 5; ++i) x *= 2 - m0 * x;  // each step doubles them
    return 0 - x;
}

void MontReduceWide(Limb *r, Limb *t, const Limb *m, Limb mInv, std::size_t n) noexcept {
    Limb top = 0;  // the carry out of t[2n - 1]
    for (std::size_t i = 0; i < n; ++i) {
        const Limb u = t[i] * mInv;
        Limb carry = 0;
        for (std::size_t j = 0; j < n; ++j) t[i + j] = MulAddAdd(u, m[j], t[i + j], carry, carry);
        t[i + n] = AddCarry(t[i + n], carry, top, top);
    }
    // The upper half is below 2m: subtract m once where it is not below m.
    const Limb borrow = Sub(r, t + n, m, n);
    // (top set: the value is at least 2^(64n) > m; no borrow: at least m.)
    CopyIf(MaskFromBit(top) | ~MaskFromBit(borrow), t + n, r, n);
    Copy(r, t + n, n);
}

void MontRPower(Limb *r, const MontModulus &m, MontSqrKernel sqr, std::size_t startBit, std::size_t power) noexcept {
    const std::size_t n = m.limbs;
    const std::size_t bits = 64 * n;  // a power of two for every limb count used
    // Doublings up to R * 2^16, then squarings: past a few doublings each one
    // costs more than the squaring that saves sixteen of them.
    constexpr std::size_t kDoubled = 16;
    Limb x[kMaxLimbs] = {}, doubled[kMaxLimbs];
    x[startBit / 64] = Limb{1} << (startBit % 64);
    // 2^(bits + 16) mod m, which is R * 2^16 in Montgomery form.
    for (std::size_t i = startBit; i < bits + kDoubled; ++i) {
        const Limb out = x[n - 1] >> 63;
        for (std::size_t j = n - 1; j > 0; --j) x[j] = x[j] << 1 | x[j - 1] >> 63;
        x[0] <<= 1;
        const Limb borrow = Sub(doubled, x, m.m, n);
        // The doubled value, with its bit out, is at least m unless the
        // subtraction borrowed with no bit out.
        CopyIf(MaskFromBit(out) | ~MaskFromBit(borrow), x, doubled, n);
    }
    // Each squaring doubles the power of two: R * 2^16 -> R * 2^32 -> ...
    for (std::size_t reached = kDoubled; reached < power; reached *= 2) sqr(x, x, m);
    Copy(r, x, n);
    Wipe(x, n);
    Wipe(doubled, n);
}

}  // namespace calvorn::arith
