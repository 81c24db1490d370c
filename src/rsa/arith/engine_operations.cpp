// RSAEP/RSAVP1 and the CRT form of RSADP/RSASP1 (RFC 8017 §5.1.2 2.b),
// with the CRT result checked under e.
#include "rsa/arith/declassify.hpp"
#include "rsa/arith/engine.hpp"
#include "rsa/arith/limb_io.hpp"
#include "rsa/arith/mod_exp.hpp"
#include "rsa/arith/montgomery.hpp"
#include "rsa/arith/public_remainder.hpp"

namespace calvorn::arith {
namespace {

// The block as limbs, and whether it is below n (a public verdict). A key
// whose public half fails its check (an even or empty n) is refused here
// too: the Montgomery forms below need an odd n of at least 128 bits.
bool ReadBlock(Limb *c, const EngineKey &key, const uint8_t *block) noexcept {
    if (!Engine_CheckPublicKey(key)) return false;
    LimbsFromBlock(c, key.limbs, block);
    return DeclassifiedMask(LessMask(c, key.n, key.limbs));
}

// r = a mod m for a < m * 2^(64 m.limbs) of `limbs` limbs: a Montgomery
// reduction and a multiplication by R^2 (rr).
void Reduce(Limb *r, const Limb *a, std::size_t limbs, const MontModulus &m, const Limb *rr,
            const ArithKernels &k) noexcept {
    SecretLimbs<2 * kMaxLimbs> wide;
    Copy(wide, a, limbs);
    MontReduceWide(r, wide, m.m, m.mInv, m.limbs);
    k.mul[KernelIndex(m.limbs)](r, r, rr, m);
}

MontModulus ModulusN(const EngineKey &key) noexcept {
    return {key.n, MontInverse(key.n[0]), key.limbs};
}

// c^e mod n into m, with rr = R^2 mod n.
void PublicPower(Limb *m, const Limb *c, const EngineKey &key, const ArithKernels &k, const Limb *rr) noexcept {
    ModExpPublic(m, c, key.e, ModulusN(key), rr, k);
}

}  // namespace

bool Engine_PublicOp(const EngineKey &key, const ArithKernels &k, const uint8_t *inBlock, uint8_t *outBlock) noexcept {
    SecretLimbs<kMaxLimbs> c, m, rr;
    if (!ReadBlock(c, key, inBlock)) return false;
    PublicRPower(rr, ModulusN(key), k.sqr[KernelIndex(key.limbs)], key.modulusBits, 64 * key.limbs);
    PublicPower(m, c, key, k, rr);
    BlockFromLimbs(outBlock, m, key.limbs);
    return true;
}

bool Engine_PrivateOp(const EngineKey &key, const ArithKernels &k, const uint8_t *inBlock, uint8_t *outBlock) noexcept {
    const std::size_t n = key.limbs, half = key.half;
    const MontMulKernel mulHalf = k.mul[KernelIndex(half)];
    SecretLimbs<kMaxLimbs> c;
    if (!ReadBlock(c, key, inBlock)) return false;

    // R_p^2 = 2^(64 n) = R_n, and n = p q: so R_p^2 mod p is R_n R_p mod n,
    // which depends on n alone, reduced once by p (and likewise for q).
    const MontModulus p{key.p, MontInverse(key.p[0]), half}, q{key.q, MontInverse(key.q[0]), half};
    SecretLimbs<16> rrP, rrQ, cP, cQ, m1, m2;
    SecretLimbs<kMaxLimbs> rrN;
    {
        const MontModulus modN = ModulusN(key);
        SecretLimbs<kMaxLimbs> power, scratch;
        PublicRPower(power, modN, k.sqr[KernelIndex(n)], key.modulusBits, 64 * half);
        k.sqr[KernelIndex(n)](rrN, power, modN);  // (R_n R_p)^2 / R_n = R_n^2: for the check under e
        Copy(scratch, power, n);
        MontReduceWide(rrP, scratch, p.m, p.mInv, half);
        Copy(scratch, power, n);
        MontReduceWide(rrQ, scratch, q.m, q.mInv, half);
    }
    Reduce(cP, c, n, p, rrP, k);  // c < p q < p R
    Reduce(cQ, c, n, q, rrQ, k);

    // m1 = cP^dP mod p, m2 = cQ^dQ mod q
    Limb *const results[2] = {m1, m2};
    const Limb *const bases[2] = {cP, cQ};
    const Limb *const exponents[2] = {key.dP, key.dQ};
    const MontModulus *const moduli[2] = {&p, &q};
    const Limb *const squares[2] = {rrP, rrQ};
    ModExpPair(results, bases, exponents, moduli, squares, k);

    // h = (m1 - m2) qInv mod p, with m2 and qInv (both below R) reduced first
    SecretLimbs<16> m2P, qInvR, h;
    Reduce(m2P, m2, half, p, rrP, k);
    Reduce(qInvR, key.qInv, half, p, rrP, k);
    mulHalf(qInvR, qInvR, rrP, p);  // qInv R mod p
    const Limb borrow = Sub(h, m1, m2P, half);
    SecretLimbs<16> plusP;
    (void)Add(plusP, h, key.p, half);
    CopyIf(MaskFromBit(borrow), h, plusP, half);
    mulHalf(h, h, qInvR, p);

    // m = m2 + q h, below p q = n
    SecretLimbs<kMaxLimbs> m, m2Wide;
    Multiply(m, key.q, half, h, half);
    Copy(m2Wide, m2, half);
    (void)Add(m, m, m2Wide, n);

    // The result must map back onto the input under e: CRT values that
    // disagree with the key would otherwise give a wrong block, which
    // discloses a factor of n.
    SecretLimbs<kMaxLimbs> back;
    PublicPower(back, m, key, k, rrN);
    if (!DeclassifiedMask(EqualMask(back, c, n))) return false;
    BlockFromLimbs(outBlock, m, n);
    return true;
}

}  // namespace calvorn::arith
