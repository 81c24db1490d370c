// The raw key operations against OpenSSL's, their refusals, and the check of
// the CRT result that keeps a broken record from producing a wrong block.
#include "rsa/key_operations.hpp"
#include "built_key.hpp"
#include "openssl_peer.hpp"
#include "rsa/key_checks.hpp"
#include "rsa_calls.hpp"
#include "rsa_paths.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace calvorn::test {
namespace {

// A block below n: any value with a zero leading byte.
Bytes BlockBelowModulus(int32_t size, uint32_t seed) {
    Bytes block = PatternBytes(static_cast<std::size_t>(size), seed);
    // Blocks are big-endian, so index 0 is the top octet. Zeroing it keeps the value below
    // 256^(size - 1), which is below an n that fills all size octets.
    block[0] = 0;
    return block;
}

// BN_bn2binpad writes n big-endian and left-padded to exactly modulusLen octets. The result is the
// smallest value the operations have to refuse.
Bytes ModulusBlock(const TestKey &key) {
    Bytes block(static_cast<std::size_t>(key.modulusLen));
    BN_bn2binpad(key.parts.n.get(), block.data(), key.modulusLen);
    return block;
}

class KeyOperations : public ::testing::TestWithParam<int> {
protected:
    const TestKey &key_ = SharedKey(GetParam());
    // Members are initialised in declaration order, so key_ has to stay above working_, which
    // reads its record and keyUnits. GoogleTest builds a new fixture object per test, so the
    // working key is not carried from one test to the next.
    WorkingKeyPtr working_ = BuildKey(key_.record, key_.keyUnits);
};

TEST_P(KeyOperations, MatchTheRawOperationsOfThePeer) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        const Bytes block = BlockBelowModulus(key_.modulusLen, seed);
        Bytes viaPublic(block.size()), viaPrivate(block.size());
        ASSERT_TRUE(RSA_PublicOp(*working_, block.data(), viaPublic.data()).ok());
        ASSERT_TRUE(RSA_PrivateOp(*working_, block.data(), viaPrivate.data()).ok());
        // Both directions start from the same block and are compared with the peer one by one. A
        // round trip would miss an error that the second operation cancels.
        EXPECT_EQ(viaPublic, PeerRawPublic(key_, block));
        EXPECT_EQ(viaPrivate, PeerRawPrivate(key_, block));
    }
}

TEST_P(KeyOperations, WorkInPlace) {
    const Bytes block = BlockBelowModulus(key_.modulusLen, 7);
    for (auto op : {&RSA_PublicOp, &RSA_PrivateOp}) {
        // The separate run comes first and gives the reference value, while inPlace is a copy that
        // serves as both input and output.
        Bytes separate(block.size()), inPlace = block;
        ASSERT_TRUE(op(*working_, block.data(), separate.data()).ok());
        // An operation that stored output before it had finished reading its input would spoil its
        // own operand here and differ from separate.
        ASSERT_TRUE(op(*working_, inPlace.data(), inPlace.data()).ok());
        EXPECT_EQ(inPlace, separate);
    }
}

TEST_P(KeyOperations, AllZeroBlockMapsToAllZero) {
    const Bytes zero(static_cast<std::size_t>(key_.modulusLen), 0);
    // Zero to a positive power stays zero modulo n. The 0xFF fill makes an operation that reports
    // success without writing fail the comparison.
    Bytes out(zero.size(), 0xFF);
    ASSERT_TRUE(RSA_PublicOp(*working_, zero.data(), out.data()).ok());
    EXPECT_EQ(out, zero);
}

TEST_P(KeyOperations, RefuseBlocksNotBelowTheModulus) {
    // The two refused values are the ends of the range: n itself, and the largest number the block
    // can hold.
    const Bytes equal = ModulusBlock(key_);
    const Bytes above(equal.size(), 0xFF);
    for (const Bytes &block : {equal, above}) {
        for (auto op : {&RSA_PublicOp, &RSA_PrivateOp}) {
            Bytes out(block.size(), kUnwritten);
            EXPECT_FALSE(op(*working_, block.data(), out.data()).ok());
            // The refusal has to come before the first write, so the filler must survive in full.
            EXPECT_EQ(out, Bytes(block.size(), kUnwritten));
        }
    }
    // The same rule seen through the export: a ciphertext equal to n yields -1 and leaves the
    // caller's buffer alone.
    const RsaCall call = Decrypt(key_.record, KEY_PRIVATE, equal, key_.keyUnits, PADDING_PKCS1_V15);
    EXPECT_EQ(call.result, -1);
    EXPECT_TRUE(call.OutputUntouched());
}

INSTANTIATE_TEST_SUITE_P(Sizes, KeyOperations, ::testing::Values(1024, 2048));

// The operations themselves refuse a key whose public half cannot carry them
// (an even n, an empty one), on every path, without writing.
TEST(KeyOperations, RefuseAKeyThatFailsThePublicCheck) {
    const TestKey &key = SharedKey(1024);
    RSA_KeyRecord evenN = key.record;
    // The record keeps n with its least significant byte first, so flipping bit 0 of n[0] turns
    // the odd modulus into n - 1, which is even. The flip is made on a copy because the shared key
    // serves other tests too.
    evenN.n[0] ^= 1;
    for (const RsaPath *path : RunnableRsaPaths()) {
        SCOPED_TRACE(path->name);
        const ForcedRsaPath forced(path);
        // The second pair keeps a good record but gives it zero key units, which leaves the
        // working key with an empty n.
        for (const auto &[record, units] : {std::pair{evenN, 1}, std::pair{key.record, 0}}) {
            WorkingKeyPtr working = BuildKey(record, units);
            // The block is well below both n and n - 1, so for the even modulus a refusal cannot
            // be put down to the block's value.
            const Bytes block = BlockBelowModulus(128, 5);
            for (auto op : {&RSA_PublicOp, &RSA_PrivateOp}) {
                Bytes out(block.size(), kUnwritten);
                EXPECT_FALSE(op(*working, block.data(), out.data()).ok());
                EXPECT_EQ(out, Bytes(block.size(), kUnwritten));
            }
        }
    }
}

TEST(KeyOperations, SmallKeyAtTwoKeyUnitsAcceptsWideBlocksBelowItsModulus) {
    const TestKey &key = SharedKey(1024);
    // Two key units make the blocks 256 octets wide although n still has 1024 bits, so the upper
    // half of n in the record is zero.
    WorkingKeyPtr working = BuildKey(RecordFromComponents(key.parts, 2), 2);
    ASSERT_TRUE(RSA_CheckPrivateKey(*working));
    Bytes wide(256, 0);
    const Bytes low = BlockBelowModulus(128, 11);
    // Big-endian order puts the value in the last 128 octets. With wide[0] to wide[127] zero, the
    // number is the same as low and stays below n.
    std::copy(low.begin(), low.end(), wide.begin() + 128);
    Bytes out(256);
    ASSERT_TRUE(RSA_PrivateOp(*working, wide.data(), out.data()).ok());
    // The result is below the 1024-bit n, so it fills at most the last 128 of the 256 octets and
    // the first half must be written as zeros.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 128), Bytes(128, 0));
    EXPECT_EQ(Bytes(out.begin() + 128, out.end()), PeerRawPrivate(key, low));
}

// A record whose CRT values disagree with d passes both checks; the private
// operation must fail rather than hand out a wrong block.
TEST(KeyOperations, InconsistentCrtValuesFailTheExport) {
    const TestKey &key = SharedKey(1024);
    // The unary plus turns each captureless lambda into a plain function pointer. Without it the
    // three closures would have three different types and the braced list could not be deduced.
    for (uint8_t *(*field)(RSA_KeyRecord &) :
         {+[](RSA_KeyRecord &r) { return r.qInv; }, +[](RSA_KeyRecord &r) { return r.dP; },
          +[](RSA_KeyRecord &r) { return r.dQ; }}) {
        RSA_KeyRecord record = key.record;
        field(record)[0] ^= 0x04;
        WorkingKeyPtr working = BuildKey(record, 1);
        // Shows that the altered record gets past the key check. Otherwise the failures below
        // could come from that check and would say nothing about the CRT result.
        ASSERT_TRUE(RSA_CheckPrivateKey(*working));

        const RsaCall call = Encrypt(record, KEY_PRIVATE, Bytes(16, 0x33), 1, PADDING_PKCS1_V15);
        EXPECT_EQ(call.result, -1);
        EXPECT_EQ(call.outputLen, kUnwrittenLen);
        const Bytes digest(32, 0x44);
        const RsaCall signature = Sign(record, KEY_PRIVATE, digest, 0, 1, PADDING_PKCS1_V15, SIG_HASH_SHA256);
        EXPECT_EQ(signature.result, -1);
        EXPECT_EQ(signature.outputLen, kUnwrittenLen);
        // The public direction does not use the CRT values.
        EXPECT_EQ(Encrypt(record, KEY_PUBLIC, Bytes(16, 0x33), 1, PADDING_PKCS1_V15).result, 0);
        // Signing with the public selector goes through the public operation as well, so the same
        // altered record still succeeds.
        EXPECT_EQ(Sign(record, KEY_PUBLIC, digest, 0, 1, PADDING_PKCS1_V15, SIG_HASH_SHA256).result, 0);
    }
}

}  // namespace
}  // namespace calvorn::test
