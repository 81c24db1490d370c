// The RSA engine's arithmetic on fuzzer-chosen numbers, on every engine path
// that runs here, against OpenSSL's BN as the simple reference: the
// Montgomery multiplication and squaring kernels, R^2 mod m, the wide
// Montgomery reduction, and the secret-exponent exponentiation. The modulus
// is any odd number above 1 of the chosen limb count (its length is not
// fixed: short moduli in wide limbs are the case the engine must not care
// about); operands are reduced below it first, as the kernels require.
// Input: the limb count (1 byte: 8, 16 or 32 limbs), how many top limbs of
// the modulus to clear (1), then the modulus, a, b and the exponent (n limbs
// each) and a wide value (2n limbs), each limb as two 32-bit halves, low
// first; past the end of the input everything is 0.
#include "fuzz_support.hpp"
#include "rsa/arith/mod_exp.hpp"
#include "rsa/arith/montgomery.hpp"
#include "rsa/rsa_paths.hpp"

#include <openssl/bn.h>

#include <memory>
#include <vector>

using namespace calvorn;
using namespace calvorn::arith;
using calvorn::fuzz::Fail;
using calvorn::fuzz::Input;
using calvorn::fuzz::Require;

namespace {

using Bn = calvorn::test::BnPtr;

Bn FromLimbs(const Limb *a, std::size_t n) {
    std::vector<uint8_t> le(8 * n);
    for (std::size_t i = 0; i < le.size(); ++i) le[i] = static_cast<uint8_t>(a[i / 8] >> (8 * (i % 8)));
    return Bn(BN_lebin2bn(le.data(), static_cast<int>(le.size()), nullptr));
}
std::vector<Limb> ToLimbs(const BIGNUM *x, std::size_t n) {
    std::vector<uint8_t> le(8 * n);
    if (BN_bn2lebinpad(x, le.data(), static_cast<int>(le.size())) < 0) Fail("value wider than its limbs");
    std::vector<Limb> a(n);
    for (std::size_t i = 0; i < le.size(); ++i) a[i / 8] |= Limb{le[i]} << (8 * (i % 8));
    return a;
}
std::vector<Limb> Take(Input &in, std::size_t n) {
    std::vector<Limb> a(n);
    for (Limb &limb : a) limb = static_cast<Limb>(in.U32()) | static_cast<Limb>(in.U32()) << 32;
    return a;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    static const std::size_t kLimbCounts[] = {8, 16, 32};
    const std::size_t n = kLimbCounts[in.U8() % 3];
    // Modulus: shortened by a fuzzer-chosen number of top limbs, made odd, > 1.
    std::vector<Limb> m = Take(in, n);
    for (std::size_t drop = in.U8() % n, i = n; drop > 0; --drop) m[--i] = 0;
    m[0] |= 1;
    if (m[0] == 1 && std::all_of(m.begin() + 1, m.end(), [](Limb l) { return l == 0; })) m[0] = 3;

    calvorn::test::BnCtxPtr ctx(BN_CTX_new());
    const Bn bm = FromLimbs(m.data(), n);
    const auto reduced = [&](const std::vector<Limb> &x) {
        Bn v = FromLimbs(x.data(), n);
        BN_mod(v.get(), v.get(), bm.get(), ctx.get());
        return v;
    };
    const Bn a = reduced(Take(in, n)), b = reduced(Take(in, n));
    const std::vector<Limb> exponent = Take(in, n), wide = Take(in, 2 * n);
    const std::vector<Limb> al = ToLimbs(a.get(), n), bl = ToLimbs(b.get(), n);

    // References: R = 2^(64 n); a b / R, R^2, wide / R (for wide < m R), a^exponent.
    Bn r(BN_new()), rInv(BN_new()), t(BN_new()), expected(BN_new());
    BN_set_bit(r.get(), static_cast<int>(64 * n));
    BN_mod_inverse(rInv.get(), r.get(), bm.get(), ctx.get());
    Bn wideBn = FromLimbs(wide.data(), 2 * n);
    BN_mul(t.get(), bm.get(), r.get(), ctx.get());
    BN_mod(wideBn.get(), wideBn.get(), t.get(), ctx.get());  // below m R
    const std::vector<Limb> wideReduced = ToLimbs(wideBn.get(), 2 * n);

    std::size_t count = 0;
    const RsaPath *paths = RSA_Paths(count);
    for (std::size_t p = 0; p < count; ++p) {
        const ArithKernels *k = paths[p].kernel;
        if (k == nullptr || !paths[p].runs(ProcessorFeatures())) continue;
        const std::size_t at = KernelIndex(n);
        const MontModulus mod{m.data(), MontInverse(m[0]), n};
        std::vector<Limb> out(n), rr(n), scratch(wideReduced);

        k->mul[at](out.data(), al.data(), bl.data(), mod);
        BN_mod_mul(expected.get(), a.get(), b.get(), bm.get(), ctx.get());
        BN_mod_mul(expected.get(), expected.get(), rInv.get(), bm.get(), ctx.get());
        Require(out == ToLimbs(expected.get(), n), "MontMul");
        k->sqr[at](out.data(), al.data(), mod);
        BN_mod_mul(expected.get(), a.get(), a.get(), bm.get(), ctx.get());
        BN_mod_mul(expected.get(), expected.get(), rInv.get(), bm.get(), ctx.get());
        Require(out == ToLimbs(expected.get(), n), "MontSqr");

        MontRSquared(rr.data(), mod, k->sqr[at], 0);
        BN_mod_mul(expected.get(), r.get(), r.get(), bm.get(), ctx.get());
        Require(rr == ToLimbs(expected.get(), n), "R^2 mod m");

        MontReduceWide(out.data(), scratch.data(), m.data(), mod.mInv, n);
        BN_mod_mul(expected.get(), wideBn.get(), rInv.get(), bm.get(), ctx.get());
        Require(out == ToLimbs(expected.get(), n), "wide reduction");

        ModExpSecret(out.data(), al.data(), exponent.data(), mod, rr.data(), *k);
        const Bn e = FromLimbs(exponent.data(), n);
        BN_mod_exp(expected.get(), a.get(), e.get(), bm.get(), ctx.get());
        Require(out == ToLimbs(expected.get(), n), "ModExpSecret");
    }
    return 0;
}
