#include "rsa/arith/public_remainder.hpp"

#include "rsa/arith/limb_ops.hpp"
#include "rsa/arith/montgomery.hpp"

namespace calvorn::arith {

#if defined(__SIZEOF_INT128__)
// Knuth's algorithm D (TAOCP vol. 2, 4.3.1), keeping the remainder only.
void PublicRemainder(Limb *u, std::size_t ul, const Limb *v, std::size_t t) noexcept {
    using Wide = unsigned __int128;
    const Limb top = v[t - 1], next = v[t - 2];
    for (std::size_t j = ul - t + 1; j-- > 0;) {
        // The quotient digit from the top two limbs, at most two too large.
        const Wide numerator = Wide{u[j + t]} << 64 | u[j + t - 1];
        Wide digit = numerator / top, rest = numerator % top;
        while (digit >> 64 != 0 || digit * next > (rest << 64 | u[j + t - 2])) {
            --digit;
            rest += top;
            if (rest >> 64 != 0) break;
        }
        // u[j..j+t] -= digit * v, adding v back once if that went below 0.
        Limb carry = 0, borrow = 0;
        for (std::size_t i = 0; i < t; ++i) {
            Limb high = 0;
            const Limb low = MulAddAdd(static_cast<Limb>(digit), v[i], carry, 0, high);
            carry = high;
            u[i + j] = SubBorrow(u[i + j], low, borrow, borrow);
        }
        u[j + t] = SubBorrow(u[j + t], carry, borrow, borrow);
        if (borrow != 0) {
            Limb c = 0;
            for (std::size_t i = 0; i < t; ++i) u[i + j] = AddCarry(u[i + j], v[i], c, c);
            u[j + t] += c;
        }
    }
}

void PublicRPower(Limb *r, const MontModulus &m, MontSqrKernel, std::size_t bits, std::size_t power) noexcept {
    const std::size_t n = m.limbs, t = (bits + 63) / 64;
    const unsigned shift = static_cast<unsigned>(64 * t - bits);  // puts m's top bit at the top
    Limb v[kMaxLimbs] = {};
    for (std::size_t i = 0; i < t; ++i) {
        v[i] = m.m[i] << shift | (shift != 0 && i != 0 ? m.m[i - 1] >> (64 - shift) : 0);
    }
    // u = 2^(64 n + power + shift): the remainder by v is that of R 2^power
    // by m, shifted.
    const std::size_t exponent = 64 * n + power + shift, ul = exponent / 64 + 1;
    Limb u[3 * kMaxLimbs + 2] = {};
    u[ul - 1] = Limb{1} << (exponent % 64);
    PublicRemainder(u, ul, v, t);
    Zero(r, n);
    for (std::size_t i = 0; i < t; ++i) {
        r[i] = u[i] >> shift | (shift != 0 && i + 1 < t ? u[i + 1] << (64 - shift) : 0);
    }
}

#else

void PublicRPower(Limb *r, const MontModulus &m, MontSqrKernel sqr, std::size_t bits, std::size_t power) noexcept {
    MontRPower(r, m, sqr, bits - 1, power);
}

#endif

}  // namespace calvorn::arith
