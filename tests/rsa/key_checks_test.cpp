// The key record's checks: one row per criterion, each breaking it alone,
// judged both by the internal checks and by what an export returns.
#include "rsa/key_checks.hpp"
#include "built_key.hpp"
#include "fixture_keys.hpp"
#include "guarded_page.hpp"
#include "openssl_peer.hpp"
#include "rsa/rsa_call.hpp"
#include "rsa_calls.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace calvorn::test {
namespace {

// publicOk and privateOk are what the internal checks return. exportResult is kept apart because a
// key can pass both and the call still fail, as with the 1024-bit key at keyUnits 2.
struct CheckCase {
    const char *name;
    // A function, so each record is built only when its row runs, under that row's trace.
    std::function<RSA_KeyRecord()> record;
    int32_t keyUnits;
    bool publicOk;
    bool privateOk;
    int32_t exportResult;  // RSA_Encryption of 8 bytes under the private key
};

// Builds a record from deep copies of the key's parts with one of them replaced. Nothing is
// recomputed to match, which is what leaves the record inconsistent. A component missing from the
// member list would stay null.
RSA_KeyRecord WithComponent(const TestKey &key, BnPtr KeyComponents::*field, const BIGNUM *value) {
    KeyComponents parts;
    for (auto member : {&KeyComponents::n, &KeyComponents::e, &KeyComponents::d, &KeyComponents::p, &KeyComponents::q,
                        &KeyComponents::dP, &KeyComponents::dQ, &KeyComponents::qInv}) {
        parts.*member = CopyBn((key.parts.*member).get());
    }
    // Copied because callers pass a pointer into a temporary that they still own.
    parts.*field = CopyBn(value);
    return RecordFromComponents(parts, key.keyUnits);
}

// OpenSSL's word functions take unsigned amounts, hence the split by sign.
BnPtr Plus(const BIGNUM *value, long delta) {
    BnPtr result = CopyBn(value);
    if (delta >= 0) {
        BN_add_word(result.get(), static_cast<BN_ULONG>(delta));
    } else {
        BN_sub_word(result.get(), static_cast<BN_ULONG>(-delta));
    }
    return result;
}

BnPtr Word(unsigned long value) {
    BnPtr result(BN_new());
    BN_set_word(result.get(), value);
    return result;
}

// The result is odd and exponent + 1 bits long, so 126 gives a 127-bit modulus and 127 a 128-bit
// one, either side of the lower limit.
BnPtr PowerOfTwoPlusOne(int exponent) {
    BnPtr result(BN_new());
    BN_set_bit(result.get(), exponent);
    BN_add_word(result.get(), 1);
    return result;
}

// An odd divisor of (p-1)(q-1) that fits e's word, or 0 if none is small.
unsigned long SmallFactorOfTotient(const TestKey &key) {
    for (unsigned long r = 3; r < 65536; r += 2) {
        // A remainder of 1 means r divides p - 1 or q - 1: for p = 7 and r = 3, 7 mod 3 = 1 and 3
        // divides 6. Only odd r are tried, so that the result used as e still passes the oddness
        // check.
        if (BN_mod_word(key.parts.p.get(), r) == 1 || BN_mod_word(key.parts.q.get(), r) == 1) return r;
    }
    return 0;
}

// The first fixed key that has a property (nearly every key has the two
// asked for), so that a failure replays on the same key.
template <typename Property>
const TestKey &FirstFixtureKeyWhere(Property property) {
    // The order of the names decides which key is picked. Users of the result pass keyUnits 1 as a
    // literal, so the first match has to be a 1024-bit key.
    for (const std::string &name : FixtureKeyNames()) {
        if (property(FixtureKey(name))) return FixtureKey(name);
    }
    throw std::runtime_error("no fixed key has the property");
}

// A key whose totient has such a divisor.
const TestKey &KeyWithSmallTotientFactor() {
    return FirstFixtureKeyWhere([](const TestKey &key) { return SmallFactorOfTotient(key) != 0; });
}

// With p = 7, q = 11 and e = 7, the product rule works modulo 60 and gives d = 43, the lcm rule
// modulo 30 and gives d = 13.
BnPtr LcmExponent(const TestKey &key) {
    return LcmRuleExponent(key.parts.e.get(), key.parts.p.get(), key.parts.q.get());
}

// A key whose lcm-reduced d differs from the product-rule d.
const TestKey &KeyWithLcmExponent() {
    return FirstFixtureKeyWhere(
        [](const TestKey &key) { return BN_cmp(LcmExponent(key).get(), key.parts.d.get()) != 0; });
}

std::vector<CheckCase> Cases() {
    // The rows' lambdas run after this function has returned. k1 and k2 must stay references to
    // keys that outlive it; local copies would dangle.
    const TestKey &k1 = SharedKey(1024);
    const TestKey &k2 = SharedKey(2048);
    // A 2048-bit key read at keyUnits 1 keeps only the low half of each field. The halved n is
    // still odd, so the public check passes, but the halved p and q no longer multiply to it.
    return {
        {"consistent 1024-bit key", [&] { return k1.record; }, 1, true, true, 0},
        {"consistent 2048-bit key", [&] { return k2.record; }, 2, true, true, 0},
        {"upper halves of the fields ignored at keyUnits 1",
         [&] {
             RSA_KeyRecord r = k1.record;
             // Fields are little-endian and sized for two units, so these are the high octets:
             // reading any of them at keyUnits 1 would change the number.
             for (uint8_t *field : {r.p, r.q, r.dP, r.dQ, r.qInv}) std::fill(field + 64, field + 128, 0xEE);
             std::fill(r.n + 128, r.n + 256, 0xEE);
             std::fill(r.d + 128, r.d + 256, 0xEE);
             std::fill(r.reserved, r.reserved + sizeof r.reserved, 0xEE);
             return r;
         },
         1, true, true, 0},
        // Checks pass, but a 256-byte 00 02 block lies far above a 1024-bit n.
        {"1024-bit key at keyUnits 2", [&] { return RecordFromComponents(k1.parts, 2); }, 2, true, true, -1},
        {"e = 3 key", [] { return FixtureKey("rsa1024_e3").record; }, 1, true, true, 0},
        {"even n", [&] { return WithComponent(k1, &KeyComponents::n, Plus(k1.parts.n.get(), -1).get()); }, 1, false,
         false, -1},
        {"even e", [&] { return WithComponent(k1, &KeyComponents::e, Word(65536).get()); }, 1, false, false, -1},
        {"e = 1", [&] { return WithComponent(k1, &KeyComponents::e, Word(1).get()); }, 1, false, false, -1},
        {"127-bit modulus", [&] { return WithComponent(k1, &KeyComponents::n, PowerOfTwoPlusOne(126).get()); }, 1,
         false, false, -1},
        {"128-bit modulus passes the public check",
         [&] { return WithComponent(k1, &KeyComponents::n, PowerOfTwoPlusOne(127).get()); }, 1, true, false, -1},
        {"p*q != n", [&] { return WithComponent(k1, &KeyComponents::p, Plus(k1.parts.p.get(), 2).get()); }, 1, true,
         false, -1},
        {"d*e mod (p-1)(q-1) != 1",
         [&] { return WithComponent(k1, &KeyComponents::d, Plus(k1.parts.d.get(), 2).get()); }, 1, true, false, -1},
        {"gcd(e, (p-1)(q-1)) != 1",
         [] {
             const TestKey &key = KeyWithSmallTotientFactor();
             // The factor and the record must come from the same key, as the factor divides only
             // that key's (p-1)(q-1).
             return WithComponent(key, &KeyComponents::e, Word(SmallFactorOfTotient(key)).get());
         },
         1, true, false, -1},
        {"n and e only",
         [&] {
             // d, p and q stay zero, so p*q cannot equal n, while the public check looks at n and
             // e alone.
             RSA_KeyRecord r{};
             std::copy(std::begin(k1.record.n), std::end(k1.record.n), r.n);
             r.e = k1.record.e;
             return r;
         },
         1, true, false, -1},
        {"all-zero record", [] { return RSA_KeyRecord{}; }, 1, false, false, -1},
        {"2048-bit key read at keyUnits 1", [&] { return k2.record; }, 1, true, false, -1},
        {"d reduced modulo lcm(p-1, q-1)",
         [] {
             const TestKey &key = KeyWithLcmExponent();
             // This d is a valid inverse modulo the lcm, yet the check reduces by the product: in
             // the small example 13 * 7 = 91, and 91 mod 60 is 31, not 1.
             return WithComponent(key, &KeyComponents::d, LcmExponent(key).get());
         },
         1, true, false, -1},
    };
}

TEST(KeyChecks, EachCriterionDecidesAlone) {
    const Bytes message(8, 0x42);
    for (const auto &row : Cases()) {
        SCOPED_TRACE(row.name);
        const RSA_KeyRecord record = row.record();
        const RSA_KeyRecord before = record;

        WorkingKeyPtr key = BuildKey(record, row.keyUnits);
        EXPECT_EQ(RSA_CheckPublicKey(*key), row.publicOk);
        EXPECT_EQ(RSA_CheckPrivateKey(*key), row.privateOk);

        // The private key is selected so that the export depends on the private criteria too.
        const RsaCall call = Encrypt(record, KEY_PRIVATE, message, row.keyUnits, PADDING_PKCS1_V15);
        EXPECT_EQ(call.result, row.exportResult);
        EXPECT_TRUE(SameRecord(record, before));
        if (row.exportResult != 0) {
            EXPECT_EQ(call.outputLen, kUnwrittenLen);
            // When the checks pass and the operation itself fails, only outputLen is held to its
            // initial value; the buffer's contents are left open.
            if (!row.privateOk) {
                EXPECT_TRUE(call.OutputUntouched());
            }
        } else {
            EXPECT_EQ(call.outputLen, 128 * row.keyUnits);
        }
    }
}

// The export's own copy of the record sits in ordinary stack memory, where a
// read past its end goes unnoticed; the call frame is therefore also run on a
// record that ends at an inaccessible page, where such a read faults.
TEST(KeyChecks, KeyUnitsOutsideTheRecordAreRefused) {
    const Bytes message(8, 0x42);
    GuardedRecord guarded(SharedKey(2048).record);
    // The record has room for two units. At 1 << 24 the modulus length 128 * keyUnits would be
    // 2^31, one more than int32_t can hold.
    for (int32_t keyUnits : {0, 3, 4, -1, 1 << 24}) {
        SCOPED_TRACE(keyUnits);
        const RsaCall call = Encrypt(SharedKey(2048).record, KEY_PRIVATE, message, keyUnits, PADDING_PKCS1_V15);
        EXPECT_EQ(call.result, -1);
        EXPECT_EQ(call.outputLen, kUnwrittenLen);
        EXPECT_TRUE(call.OutputUntouched());

        bool stepRan = false;
        EXPECT_EQ(RSA_RunCall(guarded.record(), keyUnits, nullptr,
                              [&](RSA_WorkingKey &, int32_t &) {
                                  stepRan = true;
                                  // The step reports success, so the -1 can only come from the
                                  // call frame, which must refuse before running it.
                                  return Status(kSuccess);
                              }),
                  -1);
        EXPECT_FALSE(stepRan);
    }
}

TEST(KeyChecks, ZeroKeyUnitsGiveAnEmptyModulusThatFailsThePublicCheck) {
    // BuildKey is called directly here, without the range check of RSA_RunCall, so the public
    // check is what has to turn the empty modulus down.
    WorkingKeyPtr key = BuildKey(SharedKey(1024).record, 0);
    EXPECT_EQ(key->modulusLen, 0);
    EXPECT_FALSE(RSA_CheckPublicKey(*key));
}

TEST(KeyChecks, TheLcmExponentWorksOnceRecomputedByTheProductRule) {
    const TestKey &key = KeyWithLcmExponent();
    // The counterpart of the lcm row: the same key with its product-rule d, which the export
    // accepts.
    const RsaCall call = Encrypt(key.record, KEY_PRIVATE, Bytes(8, 1), 1, PADDING_PKCS1_V15);
    EXPECT_EQ(call.result, 0);
}

}  // namespace
}  // namespace calvorn::test
