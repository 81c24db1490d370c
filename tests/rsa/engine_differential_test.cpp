// Every RSA path that runs here against OpenSSL's BN arithmetic as the
// oracle: the raw key operations on records of 512 to 2048 bits built from
// primes of chosen sizes (unbalanced, p < q and p > q, qInv >= p,
// dP >= p - 1, e = 3 and e near 2^32, moduli shorter than their block) and
// on the inputs where arithmetic goes wrong first (0, 1, n - 1, p, q,
// multiples of p); and both key checks on damaged records, against the
// criteria computed with BN. The "mbedtls" path is one of the paths, so
// every path also agrees with it.
#include "built_key.hpp"
#include "openssl_peer.hpp"
#include "rsa/key_checks.hpp"
#include "rsa/key_operations.hpp"
#include "rsa_paths.hpp"

#include <openssl/bn.h>
#include <openssl/crypto.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calvorn::test {
namespace {

BnPtr NewBn() {
    return BnPtr(BN_new());
}
BnPtr BnWord(BN_ULONG w) {
    BnPtr bn = NewBn();
    BN_set_word(bn.get(), w);
    return bn;
}

struct Shape {
    const char *name;
    int pBits, qBits;
    unsigned long e;
    bool pAboveQ;
    bool qInvPlusP = false;    // qInv + p: the same residue, not reduced
    bool dPPlusPLess = false;  // dP + (p - 1): the same exponent mod p - 1
};

// A prime of `bits` bits with gcd(e, prime - 1) = 1.
BnPtr PrimeFor(int bits, const BIGNUM *e, BN_CTX *ctx) {
    for (;;) {
        BnPtr prime = NewBn(), less = NewBn(), g = NewBn();
        EXPECT_EQ(BN_generate_prime_ex(prime.get(), bits, 0, nullptr, nullptr, nullptr), 1);
        BN_sub(less.get(), prime.get(), BN_value_one());
        BN_gcd(g.get(), less.get(), e, ctx);
        if (BN_is_one(g.get())) return prime;
    }
}

struct Key {
    KeyComponents parts;
    int32_t keyUnits = 0;
    RSA_KeyRecord record{};
};

Key MakeKey(const Shape &shape) {
    BnCtxPtr ctx(BN_CTX_new());
    Key key;
    KeyComponents &k = key.parts;
    k.e = BnWord(shape.e);
    k.p = PrimeFor(shape.pBits, k.e.get(), ctx.get());
    do {
        k.q = PrimeFor(shape.qBits, k.e.get(), ctx.get());
    } while (BN_cmp(k.p.get(), k.q.get()) == 0);
    if ((BN_cmp(k.p.get(), k.q.get()) > 0) != shape.pAboveQ) std::swap(k.p, k.q);
    k.n = NewBn();
    BN_mul(k.n.get(), k.p.get(), k.q.get(), ctx.get());
    k.d = ProductRuleExponent(k.e.get(), k.p.get(), k.q.get());
    BnPtr pLess = NewBn(), qLess = NewBn();
    BN_sub(pLess.get(), k.p.get(), BN_value_one());
    BN_sub(qLess.get(), k.q.get(), BN_value_one());
    k.dP = NewBn();
    k.dQ = NewBn();
    k.qInv = NewBn();
    BN_mod(k.dP.get(), k.d.get(), pLess.get(), ctx.get());
    BN_mod(k.dQ.get(), k.d.get(), qLess.get(), ctx.get());
    BN_mod_inverse(k.qInv.get(), k.q.get(), k.p.get(), ctx.get());
    if (shape.qInvPlusP) BN_add(k.qInv.get(), k.qInv.get(), k.p.get());
    if (shape.dPPlusPLess) BN_add(k.dP.get(), k.dP.get(), pLess.get());
    key.keyUnits = BN_num_bits(k.n.get()) <= 1024 ? 1 : 2;
    key.record = RecordFromComponents(k, key.keyUnits);
    return key;
}

std::string Hex(const BIGNUM *value) {
    char *hex = BN_bn2hex(value);
    std::string text = hex != nullptr ? hex : "?";
    OPENSSL_free(hex);
    return text;
}

Bytes BlockOf(const BIGNUM *value, int32_t modulusLen) {
    Bytes block(static_cast<std::size_t>(modulusLen));
    EXPECT_EQ(BN_bn2binpad(value, block.data(), modulusLen), modulusLen);
    return block;
}

// The inputs: 0, 1, n - 1, p, q, 2p, (q - 1) p and a few others below n.
std::vector<BnPtr> Inputs(const KeyComponents &k, BN_CTX *ctx) {
    std::vector<BnPtr> inputs;
    inputs.push_back(BnWord(0));
    inputs.push_back(BnWord(1));
    inputs.push_back(NewBn());
    BN_sub(inputs.back().get(), k.n.get(), BN_value_one());
    inputs.push_back(CopyBn(k.p.get()));
    inputs.push_back(CopyBn(k.q.get()));
    inputs.push_back(NewBn());
    BN_lshift1(inputs.back().get(), k.p.get());
    BnPtr qLess = NewBn();
    BN_sub(qLess.get(), k.q.get(), BN_value_one());
    inputs.push_back(NewBn());
    BN_mul(inputs.back().get(), qLess.get(), k.p.get(), ctx);
    for (int i = 0; i < 4; ++i) {
        inputs.push_back(NewBn());
        BN_rand_range(inputs.back().get(), k.n.get());
    }
    return inputs;
}

const Shape kShapes[] = {
    {"512_e65537", 256, 256, 65537, true},
    {"768_e3", 384, 384, 3, false},
    {"1024_e65537_p_above_q", 512, 512, 65537, true},
    {"1024_e65537_p_below_q", 512, 512, 65537, false},
    {"1024_e_near_2p32", 512, 512, 4294967291ul, true},
    {"1024_qInv_above_p", 511, 512, 65537, false, true},
    {"1023_dP_above_p_less_1", 511, 512, 65537, false, false, true},
    {"912_unbalanced", 400, 512, 65537, false},
    {"1536_e3", 768, 768, 3, true},
    {"1724_unbalanced_p_above_q", 1024, 700, 65537, true},
    {"1324_unbalanced_small_p_e3", 300, 1024, 3, false},
    {"2048_e65537", 1024, 1024, 65537, false},
    {"2048_e_near_2p32_qInv_above_p", 1023, 1024, 4294967291ul, false, true, true},
};

using Param = std::tuple<const RsaPath *, Shape>;

class EngineDifferential : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override { CALVORN_SKIP_UNLESS_RSA_PATH_RUNS(std::get<0>(GetParam())); }
    const ForcedRsaPath forced_{std::get<0>(GetParam())};
    const Shape &shape_ = std::get<1>(GetParam());
};

TEST_P(EngineDifferential, KeyOperationsMatchBnOnEdgeInputs) {
    BnCtxPtr ctx(BN_CTX_new());
    const Key key = MakeKey(shape_);
    const KeyComponents &k = key.parts;
    WorkingKeyPtr working = BuildKey(key.record, key.keyUnits);
    ASSERT_TRUE(RSA_CheckPrivateKey(*working));
    const int32_t modulusLen = working->modulusLen;

    for (const BnPtr &c : Inputs(k, ctx.get())) {
        SCOPED_TRACE("input " + Hex(c.get()));
        BnPtr viaE = NewBn(), viaD = NewBn();
        BN_mod_exp(viaE.get(), c.get(), k.e.get(), k.n.get(), ctx.get());
        BN_mod_exp(viaD.get(), c.get(), k.d.get(), k.n.get(), ctx.get());
        const Bytes in = BlockOf(c.get(), modulusLen);
        Bytes pub(in.size()), priv(in.size());
        ASSERT_TRUE(RSA_PublicOp(*working, in.data(), pub.data()).ok());
        ASSERT_TRUE(RSA_PrivateOp(*working, in.data(), priv.data()).ok());
        EXPECT_EQ(pub, BlockOf(viaE.get(), modulusLen));
        EXPECT_EQ(priv, BlockOf(viaD.get(), modulusLen));
    }
    // n itself and everything above it are refused on both operations.
    for (const Bytes &in : {BlockOf(k.n.get(), modulusLen), Bytes(static_cast<std::size_t>(modulusLen), 0xFF)}) {
        Bytes out(in.size(), 0x5A);
        EXPECT_FALSE(RSA_PublicOp(*working, in.data(), out.data()).ok());
        EXPECT_FALSE(RSA_PrivateOp(*working, in.data(), out.data()).ok());
        EXPECT_EQ(out, Bytes(in.size(), 0x5A));
    }
}

// The criteria of both checks, computed with BN from the record's bytes.
bool ExpectedPrivateCheck(const RSA_KeyRecord &record, int32_t units, BN_CTX *ctx) {
    const auto field = [](const uint8_t *bytes, int length) { return BnPtr(BN_lebin2bn(bytes, length, nullptr)); };
    const BnPtr n = field(record.n, 128 * units), d = field(record.d, 128 * units);
    const BnPtr p = field(record.p, 64 * units), q = field(record.q, 64 * units);
    const BnPtr e = BnWord(record.e);
    const int nBits = BN_num_bits(n.get()), eBits = BN_num_bits(e.get());
    if (!BN_is_odd(n.get()) || !BN_is_odd(e.get()) || nBits < 128 || nBits > 4096 || eBits < 2 || eBits > 64) {
        return false;
    }
    BnPtr pq = NewBn(), pLess = NewBn(), qLess = NewBn(), h = NewBn(), de = NewBn(), rem = NewBn(), g = NewBn();
    BN_mul(pq.get(), p.get(), q.get(), ctx);
    if (BN_cmp(pq.get(), n.get()) != 0) return false;
    BN_sub(pLess.get(), p.get(), BN_value_one());
    BN_sub(qLess.get(), q.get(), BN_value_one());
    BN_mul(h.get(), pLess.get(), qLess.get(), ctx);
    if (BN_is_zero(h.get())) return false;
    BN_mul(de.get(), d.get(), e.get(), ctx);
    BN_mod(rem.get(), de.get(), h.get(), ctx);
    if (!BN_is_one(rem.get())) return false;
    BN_gcd(g.get(), e.get(), h.get(), ctx);
    return BN_is_one(g.get());
}

TEST_P(EngineDifferential, KeyChecksMatchTheCriteriaOnDamagedRecords) {
    BnCtxPtr ctx(BN_CTX_new());
    const Key key = MakeKey(shape_);
    std::vector<RSA_KeyRecord> records = {key.record};
    // One bit flipped in each field, at a few places.
    for (uint8_t *(*field)(RSA_KeyRecord &) :
         {+[](RSA_KeyRecord &r) { return r.n; }, +[](RSA_KeyRecord &r) { return r.d; },
          +[](RSA_KeyRecord &r) { return r.p; }, +[](RSA_KeyRecord &r) { return r.q; },
          +[](RSA_KeyRecord &r) { return r.qInv; },
          +[](RSA_KeyRecord &r) { return reinterpret_cast<uint8_t *>(&r.e); }}) {
        for (std::size_t at : {0u, 1u, 3u}) {
            RSA_KeyRecord damaged = key.record;
            field(damaged)[at] ^= static_cast<uint8_t>(1u << (at + 1));
            records.push_back(damaged);
        }
    }
    // d modulo lcm(p - 1, q - 1); d = 0; p = 1 (then H = 0); e = 1; an e
    // that shares a factor with H (p - 1 and q - 1 are even: e = 2^k + 1
    // with 3 | e shares 3 with H about every other key).
    const KeyComponents &k = key.parts;
    {
        KeyComponents lcm{CopyBn(k.n.get()),  CopyBn(k.e.get()),   LcmRuleExponent(k.e.get(), k.p.get(), k.q.get()),
                          CopyBn(k.p.get()),  CopyBn(k.q.get()),   CopyBn(k.dP.get()),
                          CopyBn(k.dQ.get()), CopyBn(k.qInv.get())};
        records.push_back(RecordFromComponents(lcm, key.keyUnits));
    }
    RSA_KeyRecord zeroD = key.record, unitP = key.record, unitE = key.record, sharedE = key.record;
    std::fill(std::begin(zeroD.d), std::end(zeroD.d), 0);
    std::fill(std::begin(unitP.p), std::end(unitP.p), 0);
    unitP.p[0] = 1;
    unitE.e = 1;
    sharedE.e = 9;
    records.insert(records.end(), {zeroD, unitP, unitE, sharedE});

    int passes = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        WorkingKeyPtr working = BuildKey(records[i], key.keyUnits);
        const bool expected = ExpectedPrivateCheck(records[i], key.keyUnits, ctx.get());
        EXPECT_EQ(RSA_CheckPrivateKey(*working), expected);
        passes += expected;
    }
    EXPECT_GE(passes, 1);                                      // the undamaged record
    EXPECT_LT(passes, static_cast<int>(records.size()) - 10);  // most damage is seen
}

std::string ParamName(const ::testing::TestParamInfo<Param> &info) {
    return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Paths, EngineDifferential,
                         ::testing::Combine(::testing::ValuesIn(AllRsaPaths()), ::testing::ValuesIn(kShapes)),
                         ParamName);

}  // namespace
}  // namespace calvorn::test
