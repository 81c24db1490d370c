// The key checks by the engine's own arithmetic, with no division at all:
//   d*e mod H = 1  <=>  H >= 2 and H divides d*e - 1, H = (p-1)(q-1);
// with H = 2^s * H' (H' odd) the power of two is a comparison of trailing
// zeros and H' one Montgomery reduction of d*e - 1 (zero exactly when H'
// divides it). gcd(e, H) = gcd(e, H * 2^-k mod e) for odd e, by a reduction
// modulo the one-limb e and a binary gcd of fixed length on two words.
#include "rsa/arith/declassify.hpp"
#include "rsa/arith/engine.hpp"
#include "rsa/arith/montgomery.hpp"
#include "rsa/key_criteria.hpp"

namespace calvorn::arith {
namespace {

constexpr std::size_t kWide = kMaxLimbs + 1;  // d*e and H with a limb to spare

// Trailing zero bits of w, 64 for 0.
Limb TrailingZeros(Limb w) noexcept {
    Limb count = 0;
    for (unsigned shift = 32; shift != 0; shift /= 2) {
        const Limb lowZero = IsZeroMask(w & ((Limb{1} << shift) - 1));
        count += lowZero & shift;
        w = (lowZero & (w >> shift)) | (~lowZero & w);
    }
    return count + (IsZeroMask(w) & 1);
}

// Trailing zero bits of a, 64 n for 0.
Limb TrailingZeros(const Limb *a, std::size_t n) noexcept {
    Limb count = 0, seen = 0;
    for (std::size_t i = 0; i < n; ++i) {
        count += ~seen & TrailingZeros(a[i]);
        seen |= ~IsZeroMask(a[i]);
    }
    return count;
}

// r = a >> s for a secret s < 64 n: every power-of-two shift is computed and
// kept or dropped by the bits of s.
void ShiftRight(Limb *r, const Limb *a, std::size_t n, Limb s) noexcept {
    SecretLimbs<kWide> shifted;
    Copy(r, a, n);
    for (std::size_t amount = 1, bit = 0; amount < 64 * n; amount *= 2, ++bit) {
        const std::size_t limbs = amount / 64;
        const unsigned bits = amount % 64;
        for (std::size_t i = 0; i < n; ++i) {
            const Limb upper = i + 1 < n ? r[i + 1] : 0;
            if (bits != 0) {
                shifted[i] = r[i] >> bits | upper << (64 - bits);
            } else {
                shifted[i] = i + limbs < n ? r[i + limbs] : 0;
            }
        }
        CopyIf(MaskFromBit((s >> bit) & 1), r, shifted, n);
    }
}

// H * 2^(-64 n) mod e for odd e: n word steps of Montgomery reduction by
// the one-limb e.
Limb RemainderModExponent(const Limb *h, std::size_t n, Limb e) noexcept {
    const Limb eInv = MontInverse(e);
    Limb r = 0;  // below e + 2 after every step
    for (std::size_t i = 0; i < n; ++i) {
        Limb carry = 0, high = 0;
        const Limb low = AddCarry(h[i], r, 0, carry);
        (void)MulAddAdd(low * eInv, e, low, 0, high);  // the low limb becomes 0
        r = high + carry;
    }
    return r - (~LessMask(r, e) & e);
}

// gcd(a, b) for odd a and b < 2^32, a < 2^32: 64 steps of the binary gcd,
// each of which takes a bit off a or b; a stays odd.
Limb Gcd(Limb a, Limb b) noexcept {
    for (int step = 0; step < 64; ++step) {
        const Limb odd = MaskFromBit(b & 1);
        const Limb swap = odd & LessMask(b, a);
        const Limb t = (a ^ b) & swap;
        a ^= t;
        b ^= t;
        b -= odd & a;
        b >>= 1;
    }
    return a;
}

}  // namespace

bool Engine_CheckPublicKey(const EngineKey &key) noexcept {
    std::size_t exponentBits = 0;
    while (exponentBits < 32 && (key.e >> exponentBits) != 0) ++exponentBits;
    return MeetsPublicCriteria((key.n[0] & 1) == 1, (key.e & 1) == 1, key.modulusBits, exponentBits);
}

bool Engine_CheckPrivateKey(const EngineKey &key) noexcept {
    if (!Engine_CheckPublicKey(key)) return false;
    const std::size_t n = key.limbs, half = key.half;

    SecretLimbs<kWide> product;  // PQ = p * q
    Multiply(product, key.p, half, key.q, half);
    if (!DeclassifiedMask(EqualMask(product, key.n, n))) return false;

    // H = (p - 1)(q - 1); p and q are odd now, as their product n is.
    SecretLimbs<16> pLess, qLess;
    (void)SubWord(pLess, key.p, 1, half);
    (void)SubWord(qLess, key.q, 1, half);
    SecretLimbs<kWide> h;
    Multiply(h, pLess, half, qLess, half);

    // X = d * e - 1, of n + 1 limbs; d = 0 gives d * e mod H = 0.
    SecretLimbs<kWide> x;
    const Limb e = key.e;
    Multiply(x, key.d, n, &e, 1);
    const Limb dNonZero = ~AllZeroMask(key.d, n);
    (void)SubWord(x, x, 1, n + 1);

    Limb highBits = h[0] >> 1;
    for (std::size_t i = 1; i < n; ++i) highBits |= h[i];
    const Limb hAtLeastTwo = ~IsZeroMask(highBits);
    const Limb twos = TrailingZeros(h, n);
    const Limb twosDivide = ~LessMask(TrailingZeros(x, n + 1), twos);

    // H' = H >> s divides X when REDC(X) by H' over n + 1 limbs is 0: X is
    // below 2^(64 (n + 1)), so the reduction lies in [0, H'], fully reduced.
    SecretLimbs<kWide> odd, remainder;
    SecretLimbs<2 * kWide> wide;
    ShiftRight(odd, h, n, twos);
    Copy(wide, x, n + 1);
    MontReduceWide(remainder, wide, odd, MontInverse(odd[0]), n + 1);
    const Limb oddDivides = AllZeroMask(remainder, n + 1);
    if (!DeclassifiedMask(hAtLeastTwo & dNonZero & twosDivide & oddDivides)) return false;

    // G = gcd(e, H) = 1 (gcd(e, 0) = e).
    return DeclassifiedMask(EqualMask(Gcd(e, RemainderModExponent(h, n, e)), 1));
}

}  // namespace calvorn::arith
