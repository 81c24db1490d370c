// The processor paths' kernels (rsa/arith/kernels.hpp) against OpenSSL's
// BIGNUMs: Montgomery products r = a*b*2^(-64n) mod m computed with
// BN_mod_mul and BN_mod_inverse, and r*2^(64n) = a*b (mod m) checked again
// with Mbed TLS; exponentiation pairs against BN_mod_exp. Kernels this
// processor cannot run are skipped, with the reason; the IFMA kernel over
// the scalar model of its intrinsics runs everywhere, and the model itself
// is checked against hand-worked lanes.
#include "frame/cpu_features.hpp"
#include "openssl_peer.hpp"
#include "rsa/arith/ifma_kernels.hpp"
#include "rsa/arith/ifma_model.hpp"
#include "rsa/arith/kernels.hpp"
#include "rsa/arith/montgomery.hpp"
#include "rsa/arith/mulx_kernels.hpp"
#include "rsa/arith/portable_kernels.hpp"
#include "rsa/arith/public_remainder.hpp"

#include <gtest/gtest.h>
#include <mbedtls/bignum.h>
#include <openssl/bn.h>

#include <array>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace calvorn::arith {
namespace {

using Limbs = std::vector<Limb>;

using Bn = test::BnPtr;

Bn ToBn(const Limbs &x) {
    Bn bn(BN_lebin2bn(reinterpret_cast<const unsigned char *>(x.data()), static_cast<int>(8 * x.size()), nullptr));
    if (!bn) ADD_FAILURE() << "BN_lebin2bn";
    return bn;
}

Limbs FromBn(const BIGNUM *bn, std::size_t limbs) {
    Limbs x(limbs);
    if (BN_bn2lebinpad(bn, reinterpret_cast<unsigned char *>(x.data()), static_cast<int>(8 * limbs)) < 0) {
        ADD_FAILURE() << "value wider than " << limbs << " limbs";
    }
    return x;
}

// -m^-1 mod 2^64, by OpenSSL.
Limb MontgomeryInverse(const Limbs &m) {
    test::BnCtxPtr ctx(BN_CTX_new());
    Bn word(BN_new()), low(BN_new());
    BN_set_word(word.get(), 1);
    BN_lshift(word.get(), word.get(), 64);
    BN_set_word(low.get(), m[0]);
    Bn inverse(BN_mod_inverse(nullptr, low.get(), word.get(), ctx.get()));
    return inverse ? 0 - static_cast<Limb>(BN_get_word(inverse.get())) : 0;
}

// a*b*2^(-64n) mod m by OpenSSL, not through its Montgomery code: moduli
// shorter than n limbs have another R there.
Limbs ReferenceMontMul(const Limbs &a, const Limbs &b, const Limbs &m) {
    test::BnCtxPtr ctx(BN_CTX_new());
    const Bn bm = ToBn(m), ba = ToBn(a), bb = ToBn(b);
    Bn r(BN_new()), rInverse(BN_new()), product(BN_new());
    BN_set_word(r.get(), 1);
    BN_lshift(r.get(), r.get(), static_cast<int>(64 * m.size()));
    if (!BN_mod_inverse(rInverse.get(), r.get(), bm.get(), ctx.get()) ||
        !BN_mod_mul(product.get(), ba.get(), bb.get(), bm.get(), ctx.get()) ||
        !BN_mod_mul(product.get(), product.get(), rInverse.get(), bm.get(), ctx.get())) {
        ADD_FAILURE() << "OpenSSL reference";
    }
    return FromBn(product.get(), m.size());
}

// The second reference: r*2^(64n) = a*b (mod m), and r < m, by Mbed TLS.
bool MbedAgrees(const Limbs &r, const Limbs &a, const Limbs &b, const Limbs &m) {
    const auto bytes = [](const Limbs &x) { return reinterpret_cast<const unsigned char *>(x.data()); };
    mbedtls_mpi vr, va, vb, vm, left, right;
    for (mbedtls_mpi *x : {&vr, &va, &vb, &vm, &left, &right}) mbedtls_mpi_init(x);
    const std::size_t len = 8 * m.size();
    bool agrees =
        mbedtls_mpi_read_binary_le(&vr, bytes(r), len) == 0 && mbedtls_mpi_read_binary_le(&va, bytes(a), len) == 0 &&
        mbedtls_mpi_read_binary_le(&vb, bytes(b), len) == 0 && mbedtls_mpi_read_binary_le(&vm, bytes(m), len) == 0 &&
        mbedtls_mpi_cmp_mpi(&vr, &vm) < 0 && mbedtls_mpi_shift_l(&vr, 64 * m.size()) == 0 &&
        mbedtls_mpi_mod_mpi(&left, &vr, &vm) == 0 && mbedtls_mpi_mul_mpi(&right, &va, &vb) == 0 &&
        mbedtls_mpi_mod_mpi(&right, &right, &vm) == 0 && mbedtls_mpi_cmp_mpi(&left, &right) == 0;
    for (mbedtls_mpi *x : {&vr, &va, &vb, &vm, &left, &right}) mbedtls_mpi_free(x);
    return agrees;
}

std::string Hex(const Limbs &x) {
    std::string text;
    char limb[17];
    for (std::size_t i = x.size(); i-- > 0;) {
        std::snprintf(limb, sizeof limb, "%016llx", static_cast<unsigned long long>(x[i]));
        text += limb;
    }
    return text;
}

constexpr std::size_t kLimbCounts[3] = {8, 16, 32};

struct KernelPath {
    const char *name;
    const ArithKernels &kernels;
    bool (*runs)(const CpuFeatures &) noexcept;
    const char *needs;
};

void PrintTo(const KernelPath &path, std::ostream *out) {
    *out << path.name;
}

const char kNeedsIfma[] = "AVX-512 IFMA with the OS's ZMM state, BMI2 and ADX, on x86-64";

const KernelPath kPaths[] = {
    {"mulx", kMulxKernels, MulxRuns, "BMI2 and ADX on x86-64"},
    {"ifma", kIfmaKernels, IfmaRuns, kNeedsIfma},
};

// The moduli each limb count is tried with: full width, every limb all
// ones, a small top limb, about half the limbs (the record's short fields
// at a wider count), and a tiny one.
std::vector<Limbs> Moduli(std::size_t n, std::mt19937_64 &random) {
    std::vector<Limbs> moduli;
    Limbs full(n);
    for (Limb &limb : full) limb = random();
    full[0] |= 1;
    full[n - 1] |= Limb{1} << 63;
    moduli.push_back(full);
    moduli.push_back(Limbs(n, ~Limb{0}));
    Limbs smallTop = full;
    smallTop[n - 1] = 1;
    moduli.push_back(smallTop);
    Limbs half(n, 0);
    for (std::size_t i = 0; i <= n / 2; ++i) half[i] = full[i];
    moduli.push_back(half);
    Limbs tiny(n, 0);
    tiny[0] = 0xfffffffbull;  // a prime, and odd
    moduli.push_back(tiny);
    return moduli;
}

// A value below m: random limbs under m's top limb.
Limbs RandomBelow(const Limbs &m, std::mt19937_64 &random) {
    Limbs x(m.size(), 0);
    std::size_t top = m.size();
    while (top > 0 && m[top - 1] == 0) --top;
    for (std::size_t i = 0; i + 1 < top; ++i) x[i] = random();
    x[top - 1] = random() % m[top - 1];
    return x;
}

Limbs Minus(Limbs x, Limb k) {
    for (std::size_t i = 0; i < x.size() && k != 0; ++i) {
        const Limb before = x[i];
        x[i] -= k;
        k = before < k;
    }
    return x;
}

// 0, 1, m-1, m-2 and all-ones low limbs, with random ones after.
std::vector<Limbs> Operands(const Limbs &m, std::mt19937_64 &random, int randomCount) {
    const std::size_t n = m.size();
    Limbs one(n, 0), lowOnes(n, 0);
    one[0] = 1;
    std::size_t top = n;
    while (m[top - 1] == 0) --top;
    for (std::size_t i = 0; i + 1 < top; ++i) lowOnes[i] = ~Limb{0};
    std::vector<Limbs> operands = {Limbs(n, 0), one, Minus(m, 1), Minus(m, 2), lowOnes};
    for (int i = 0; i < randomCount; ++i) operands.push_back(RandomBelow(m, random));
    return operands;
}

// A path this processor cannot run is skipped, saying what it needs.
class KernelPathTest : public ::testing::TestWithParam<KernelPath> {
protected:
    void SetUp() override {
        if (!GetParam().runs(ProcessorFeatures())) GTEST_SKIP() << "needs " << GetParam().needs;
    }
};

class MontgomeryKernelTest : public KernelPathTest {};

// Every pair of edge and random operands, multiplied and squared, under
// each kind of modulus, at each limb count; the output's neighbours intact.
TEST_P(MontgomeryKernelTest, MatchesOpenSslAndMbedTls) {
    std::mt19937_64 random(20261230);
    for (std::size_t size = 0; size < 3; ++size) {
        const std::size_t n = kLimbCounts[size];
        for (const Limbs &m : Moduli(n, random)) {
            const MontModulus modulus{m.data(), MontgomeryInverse(m), n};
            const std::vector<Limbs> operands = Operands(m, random, 6);
            for (const Limbs &a : operands) {
                for (const Limbs &b : operands) {
                    SCOPED_TRACE("n=" + std::to_string(n) + " m=" + Hex(m) + " a=" + Hex(a) + " b=" + Hex(b));
                    const Limbs expected = ReferenceMontMul(a, b, m);
                    Limbs out(n + 2, 0x5a5a5a5a5a5a5a5aull);
                    GetParam().kernels.mul[size](out.data() + 1, a.data(), b.data(), modulus);
                    EXPECT_EQ(out.front(), 0x5a5a5a5a5a5a5a5aull);
                    EXPECT_EQ(out.back(), 0x5a5a5a5a5a5a5a5aull);
                    const Limbs r(out.begin() + 1, out.end() - 1);
                    ASSERT_EQ(Hex(r), Hex(expected));
                    ASSERT_TRUE(MbedAgrees(r, a, b, m));
                }
                const Limbs expected = ReferenceMontMul(a, a, m);
                Limbs r(n);
                GetParam().kernels.sqr[size](r.data(), a.data(), modulus);
                ASSERT_EQ(Hex(r), Hex(expected)) << "square, n=" << n << " m=" << Hex(m) << " a=" << Hex(a);
            }
        }
    }
}

// r may be a or b: the kernel reads its operands to the end before it writes.
TEST_P(MontgomeryKernelTest, OutputMayBeAnOperand) {
    std::mt19937_64 random(7);
    for (std::size_t size = 0; size < 3; ++size) {
        const std::size_t n = kLimbCounts[size];
        const Limbs m = Moduli(n, random).front();
        const MontModulus modulus{m.data(), MontgomeryInverse(m), n};
        const Limbs a = RandomBelow(m, random), b = RandomBelow(m, random);
        const Limbs product = ReferenceMontMul(a, b, m), square = ReferenceMontMul(a, a, m);
        Limbs x = a;
        GetParam().kernels.mul[size](x.data(), x.data(), b.data(), modulus);
        EXPECT_EQ(Hex(x), Hex(product)) << "r = a, n=" << n;
        x = b;
        GetParam().kernels.mul[size](x.data(), a.data(), x.data(), modulus);
        EXPECT_EQ(Hex(x), Hex(product)) << "r = b, n=" << n;
        x = a;
        GetParam().kernels.mul[size](x.data(), x.data(), x.data(), modulus);
        EXPECT_EQ(Hex(x), Hex(square)) << "r = a = b, n=" << n;
        x = a;
        GetParam().kernels.sqr[size](x.data(), x.data(), modulus);
        EXPECT_EQ(Hex(x), Hex(square)) << "square, r = a, n=" << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, MontgomeryKernelTest, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<KernelPath> &path) { return std::string(path.param.name); });

bool ModelRuns(const CpuFeatures &) noexcept {
    return true;
}

const KernelPath kPairPaths[] = {
    {"ifma", kIfmaKernels, IfmaRuns, kNeedsIfma},
    {"ifma_model", kIfmaModelKernels, ModelRuns, ""},
};

Limbs ReferenceModExp(const Limbs &base, const Limbs &exponent, const Limbs &m) {
    test::BnCtxPtr ctx(BN_CTX_new());
    const Bn bm = ToBn(m), bb = ToBn(base), be = ToBn(exponent);
    Bn r(BN_new());
    if (!BN_mod_exp(r.get(), bb.get(), be.get(), bm.get(), ctx.get())) ADD_FAILURE() << "BN_mod_exp";
    return FromBn(r.get(), m.size());
}

struct PairHalf {
    const Limbs &m, &base, &exponent;
};

// Both halves through one call of the kernel; their results.
std::array<Limbs, 2> CallPair(ModExpPairKernel pair, const PairHalf &first, const PairHalf &second) {
    const std::size_t n = first.m.size();
    std::array<Limbs, 2> out = {Limbs(n, 1), Limbs(n, 1)};
    const MontModulus mod0{first.m.data(), MontgomeryInverse(first.m), n};
    const MontModulus mod1{second.m.data(), MontgomeryInverse(second.m), n};
    Limb *const r[2] = {out[0].data(), out[1].data()};
    const Limb *const base[2] = {first.base.data(), second.base.data()};
    const Limb *const exponent[2] = {first.exponent.data(), second.exponent.data()};
    const MontModulus *const modulus[2] = {&mod0, &mod1};
    pair(r, base, exponent, modulus);
    return out;
}

class ExpPairKernelTest : public KernelPathTest {};

// Both halves of each call against BN_mod_exp, the two halves given
// different kinds of modulus, base and exponent so that a mix-up between
// them shows: edge bases (0, 1, m-1), exponents 0, 1, all ones (every
// window 31), a lone top bit (zero windows after it) and random ones.
TEST_P(ExpPairKernelTest, MatchesOpenSsl) {
    std::mt19937_64 random(18);
    for (std::size_t size = 0; size < 2; ++size) {
        const std::size_t n = kLimbCounts[size];
        if (GetParam().kernels.expPair[size] == nullptr) continue;
        const std::vector<Limbs> moduli = Moduli(n, random);
        Limbs one(n, 0), topBit(n, 0), random1(n), random2(n);
        one[0] = 1;
        topBit[n - 1] = Limb{1} << 63;
        for (std::size_t i = 0; i < n; ++i) random1[i] = random(), random2[i] = random();
        const std::vector<Limbs> exponents = {random1, Limbs(n, 0), one, Limbs(n, ~Limb{0}), topBit, random2};
        for (std::size_t c = 0; c < moduli.size() * 2; ++c) {
            const Limbs &m0 = moduli[c % moduli.size()], &m1 = moduli[(c + 1 + c / moduli.size()) % moduli.size()];
            const std::vector<Limbs> bases0 = Operands(m0, random, 1), bases1 = Operands(m1, random, 1);
            const Limbs &base0 = bases0[c % bases0.size()], &base1 = bases1[(c + 3) % bases1.size()];
            const Limbs &e0 = exponents[c % exponents.size()], &e1 = exponents[(c + 2) % exponents.size()];
            const auto r = CallPair(GetParam().kernels.expPair[size], {m0, base0, e0}, {m1, base1, e1});
            EXPECT_EQ(Hex(r[0]), Hex(ReferenceModExp(base0, e0, m0)))
                << "first, n=" << n << " m=" << Hex(m0) << " base=" << Hex(base0) << " e=" << Hex(e0);
            EXPECT_EQ(Hex(r[1]), Hex(ReferenceModExp(base1, e1, m1)))
                << "second, n=" << n << " m=" << Hex(m1) << " base=" << Hex(base1) << " e=" << Hex(e1);
        }
    }
}

// A base sharing the factors of a composite modulus: powers that are 0 mod m,
// which the last step may hold as m itself until its final subtraction.
TEST_P(ExpPairKernelTest, PowersThatVanishModuloACompositeModulus) {
    for (std::size_t size = 0; size < 2; ++size) {
        const std::size_t n = kLimbCounts[size];
        if (GetParam().kernels.expPair[size] == nullptr) continue;
        Limbs m(n, 0), base(n, 0), two(n, 0), many(n, 0);
        m[0] = 12157665459056928801ull;  // 3^40
        base[0] = 3486784401ull;         // 3^20
        two[0] = 2;
        many[0] = 0x123456789abcdefull;
        for (const Limbs *e : {&two, &many}) {
            const auto r = CallPair(GetParam().kernels.expPair[size], {m, base, *e}, {m, base, *e});
            EXPECT_EQ(Hex(r[0]), Hex(Limbs(n, 0))) << "n=" << n << " e=" << Hex(*e);
            EXPECT_EQ(Hex(r[1]), Hex(Limbs(n, 0))) << "n=" << n << " e=" << Hex(*e);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ExpPairKernelTest, ::testing::ValuesIn(kPairPaths),
                         [](const ::testing::TestParamInfo<KernelPath> &path) { return std::string(path.param.name); });

// The scalar model against lanes worked by hand from the intrinsics'
// definitions: only the low 52 bits of b and c count, lo and hi are the
// 104-bit product's bits 51:0 and 103:52, and the add wraps at 2^64.
TEST(IfmaModel, MultiplyAddHalves) {
    using namespace ifma_model;
    constexpr std::uint64_t kMax52 = (std::uint64_t{1} << 52) - 1;
    struct Case {
        std::uint64_t a, b, c, lo, hi;
    };
    // (2^52-1)^2 = 2^104 - 2^53 + 1: lo 1, hi 2^52 - 2.
    const Case cases[] = {
        {5, (std::uint64_t{1} << 52) + 3, 7, 5 + 21, 5},    {0, kMax52, kMax52, 1, kMax52 - 1},
        {~std::uint64_t{0}, kMax52, kMax52, 0, kMax52 - 2}, {0, ~std::uint64_t{0}, 1, kMax52, 0},
        {100, std::uint64_t{1} << 51, 4, 100, 100 + 2},     {0, 0xabcdef1234567ull, 0x10, 0xbcdef12345670ull, 0xa},
    };
    for (const Case &c : cases) {
        Zmm a{}, b{}, cv{};
        for (int i = 0; i < 8; ++i) a.lane[i] = c.a + static_cast<std::uint64_t>(i), b.lane[i] = c.b, cv.lane[i] = c.c;
        const Zmm lo = _mm512_madd52lo_epu64(a, b, cv), hi = _mm512_madd52hi_epu64(a, b, cv);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(lo.lane[i], c.lo + static_cast<std::uint64_t>(i)) << "lo, a=" << c.a << " lane " << i;
            EXPECT_EQ(hi.lane[i], c.hi + static_cast<std::uint64_t>(i)) << "hi, a=" << c.a << " lane " << i;
        }
    }
}

TEST(IfmaModel, LaneMoves) {
    using namespace ifma_model;
    Zmm low{}, high{}, reversed{}, wrapped{};
    for (int i = 0; i < 8; ++i) {
        low.lane[i] = static_cast<std::uint64_t>(i);
        high.lane[i] = static_cast<std::uint64_t>(8 + i);
        reversed.lane[i] = static_cast<std::uint64_t>(7 - i);
        wrapped.lane[i] = static_cast<std::uint64_t>(8 + i) | (std::uint64_t{1} << 40);  // index bits 2:0 only
    }
    for (int shift : {0, 1, 3, 7}) {
        const Zmm r = _mm512_alignr_epi64(high, low, shift);  // high:low, shifted right by lanes
        for (int i = 0; i < 8; ++i) EXPECT_EQ(r.lane[i], static_cast<std::uint64_t>(shift + i)) << shift;
    }
    const Zmm r = _mm512_permutexvar_epi64(reversed, high), w = _mm512_permutexvar_epi64(wrapped, low);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(r.lane[i], static_cast<std::uint64_t>(15 - i));
        EXPECT_EQ(w.lane[i], static_cast<std::uint64_t>(i));
    }
    EXPECT_EQ(_mm512_srli_epi64(_mm512_set1_epi64(static_cast<long long>(std::uint64_t{1} << 63)), 52).lane[5],
              std::uint64_t{1} << 11);
}

std::size_t BitLength(const Limbs &x) {
    std::size_t top = x.size();
    while (top > 0 && x[top - 1] == 0) --top;
    if (top == 0) return 0;
    std::size_t bits = 64 * (top - 1);
    for (Limb w = x[top - 1]; w != 0; w >>= 1) ++bits;
    return bits;
}

// a mod m by OpenSSL, of `limbs` limbs.
Limbs ReferenceMod(const BIGNUM *a, const Limbs &m, std::size_t limbs) {
    test::BnCtxPtr ctx(BN_CTX_new());
    const Bn bm = ToBn(m);
    Bn r(BN_new());
    if (!BN_mod(r.get(), a, bm.get(), ctx.get())) ADD_FAILURE() << "BN_mod";
    return FromBn(r.get(), limbs);
}

// R 2^power mod m for public moduli of every shape the engine meets (full
// width, all ones, one bit in the top limb, half the limbs), at both
// powers it asks for (R_n R_p and R_n^2).
TEST(PublicRPower, MatchesOpenSsl) {
    std::mt19937_64 random(31);
    for (std::size_t n : kLimbCounts) {
        for (const Limbs &m : Moduli(n, random)) {
            const std::size_t bits = BitLength(m);
            if (bits < 65) continue;  // below what the public check lets through
            for (std::size_t power : {32 * n, 64 * n}) {
                Limbs r(n + 1, ~Limb{0});
                PublicRPower(r.data(), {m.data(), MontgomeryInverse(m), n}, kPortableKernels.sqr[n / 16], bits, power);
                Bn expected(BN_new());
                BN_set_bit(expected.get(), static_cast<int>(64 * n + power));
                Limbs want = ReferenceMod(expected.get(), m, n);
                want.push_back(~Limb{0});  // the limb past r untouched
                EXPECT_EQ(Hex(r), Hex(want)) << n << " limbs, " << bits << " bits, power " << power;
            }
        }
    }
}

#if defined(__SIZEOF_INT128__)
// The long division's rare steps: a quotient digit estimated two too large
// and corrected, and one still too large that must add the divisor back
// (the case of Hacker's Delight's divmnu tests, in 64-bit digits); then
// random dividends.
TEST(PublicRemainder, MatchesOpenSsl) {
    constexpr Limb kTop = Limb{1} << 63;
    struct Case {
        Limbs u, v;
    };
    std::vector<Case> cases = {
        {{0, 0, kTop, kTop - 1}, {1, 0, kTop}},                     // adds back
        {{0, ~Limb{0}, ~Limb{0} - 1, kTop - 1}, {~Limb{0}, kTop}},  // corrects the estimate
        {{3, 0, kTop}, {~Limb{0}, ~Limb{0}}},
    };
    std::mt19937_64 random(7);
    for (std::size_t t : {2, 5, 16}) {
        for (int i = 0; i < 50; ++i) {
            Case c{Limbs(t + 1 + random() % 20), Limbs(t)};
            for (Limb &limb : c.u) limb = random() & (random() % 2 ? ~Limb{0} : ~Limb{0} << 32);
            for (Limb &limb : c.v) limb = random();
            c.v[t - 1] |= kTop;
            cases.push_back(c);
        }
    }
    for (const Case &c : cases) {
        const std::size_t t = c.v.size();
        Limbs u = c.u;
        u.push_back(0);
        PublicRemainder(u.data(), c.u.size(), c.v.data(), t);
        u.resize(t);
        EXPECT_EQ(Hex(u), Hex(ReferenceMod(ToBn(c.u).get(), c.v, t))) << Hex(c.u) << " mod " << Hex(c.v);
    }
}
#endif

}  // namespace
}  // namespace calvorn::arith
