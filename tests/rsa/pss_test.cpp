// PSS signatures (SHA-256, MGF1-SHA-256, 32-octet salt, trailer 0xBC):
// verified by OpenSSL, the encoded message taken apart, the salt's source,
// the shortest modulus and keys too short for their block.
#include "rsa/pss.hpp"
#include "built_key.hpp"
#include "openssl_peer.hpp"
#include "pss_decoder.hpp"
#include "rsa_calls.hpp"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace calvorn::test {
namespace {

class PssSignature : public ::testing::TestWithParam<int> {
protected:
    const TestKey &key_ = SharedKey(GetParam());
    const int32_t k_ = key_.modulusLen;

    RsaCall SignDigest(const Bytes &input, int32_t inputLen = 32, int32_t hashId = SIG_HASH_SHA256) const {
        return Sign(key_.record, KEY_PRIVATE, input, inputLen, key_.keyUnits, PADDING_PSS, hashId);
    }
};

// 1017 and 2041 bits: emBits is a whole number of octets, so the block
// starts with a zero octet and EM is one octet shorter.
TEST_P(PssSignature, VerifiesUnderThePeerAndCarriesTheSaltFromRand) {
    const Bytes mHash = PeerDigest(EVP_sha256(), PatternBytes(77, static_cast<uint32_t>(key_.bits)));
    const Bytes expectedSalt = RandDraws(2024, 32);

    std::srand(2024);
    const RsaCall first = SignDigest(mHash);
    std::srand(2024);
    const RsaCall replay = SignDigest(mHash);
    const RsaCall next = SignDigest(mHash);
    ASSERT_EQ(first.result, 0);
    ASSERT_EQ(replay.result, 0);
    ASSERT_EQ(next.result, 0);
    EXPECT_EQ(first.outputLen, k_);
    EXPECT_EQ(first.output[static_cast<std::size_t>(k_)], kUnwritten);

    const Bytes signature = Block(first, k_);
    EXPECT_TRUE(PeerVerify(key_, EVP_sha256(), mHash, signature, true));
    EXPECT_TRUE(PeerVerify(key_, EVP_sha256(), mHash, Block(next, k_), true));
    EXPECT_EQ(Block(replay, k_), signature);
    EXPECT_NE(Block(next, k_), signature);

    const std::size_t emBits = static_cast<std::size_t>(key_.bits) - 1;
    const Bytes block = PeerRawPublic(key_, signature);
    const bool leadingZero = emBits % 8 == 0;
    if (leadingZero) {
        EXPECT_EQ(block[0], 0x00);
    }
    const Bytes em(block.begin() + (leadingZero ? 1 : 0), block.end());
    EXPECT_EQ(ExpectPssEncoding(em, emBits, mHash), expectedSalt);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PssSignature, ::testing::Values(1024, 1017, 2048, 2041));

// inputLen, hashId and input beyond its first 32 bytes play no part.
TEST(PssSignature, OnlyTheFirst32BytesOfInputMatter) {
    const TestKey &key = SharedKey(1024);
    const Bytes mHash = PeerDigest(EVP_sha256(), PatternBytes(50, 1));
    const Bytes a = Concat(mHash, PatternBytes(32, 2));
    const Bytes b = Concat(mHash, PatternBytes(32, 3));

    std::srand(99);
    const RsaCall withA = Sign(key.record, KEY_PRIVATE, a, 64, 1, PADDING_PSS, SIG_HASH_RAW);
    std::srand(99);
    const RsaCall withB = Sign(key.record, KEY_PRIVATE, b, -5, 1, PADDING_PSS, 99);
    ASSERT_EQ(withA.result, 0);
    ASSERT_EQ(withB.result, 0);
    EXPECT_EQ(Block(withA, 128), Block(withB, 128));
    EXPECT_TRUE(PeerVerify(key, EVP_sha256(), mHash, Block(withA, 128), true));
}

// A modulus of fewer octets than the block: refused before anything is
// written or drawn.
TEST(PssSignature, KeysShorterThanTheirBlockAreRefused) {
    struct Row {
        const char *name;
        RSA_KeyRecord record;
        int32_t keyUnits;
    };
    const Row rows[] = {
        {"1000 bits at keyUnits 1", SharedKey(1000).record, 1},
        {"522 bits at keyUnits 1", SharedKey(522).record, 1},
        {"1024 bits at keyUnits 2", RecordFromComponents(SharedKey(1024).parts, 2), 2},
    };
    const Bytes mHash = PatternBytes(32, 4);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const uint8_t nextDraw = RandDraws(31, 1)[0];
        std::srand(31);
        const RsaCall call = Sign(row.record, KEY_PRIVATE, mHash, 32, row.keyUnits, PADDING_PSS, 0);
        EXPECT_EQ(call.result, -1);
        EXPECT_EQ(call.outputLen, kUnwrittenLen);
        EXPECT_TRUE(call.OutputUntouched());
        EXPECT_EQ(static_cast<uint8_t>(std::rand() & 0xFF), nextDraw);
    }
}

// 522 bits is the shortest modulus PSS_Encode takes (emLen 66, no PS). Its
// key record at keyUnits 1 has a 128-octet block, so the 66 octets it
// encodes are signed with the peer's raw private operation.
TEST(PssEncode, ShortestModulusEncodesAndVerifies) {
    const TestKey &key = SharedKey(522);
    WorkingKeyPtr working = BuildKey(key.record, 1);
    const Bytes mHash = PatternBytes(32, 5);
    const Bytes expectedSalt = RandDraws(8, 32);

    Bytes block(128, kUnwritten);
    std::srand(8);
    ASSERT_EQ(PSS_Encode(*working, block.data(), mHash.data()), 1);
    EXPECT_EQ(Bytes(block.begin() + 66, block.end()), Bytes(62, kUnwritten));
    const Bytes em(block.begin(), block.begin() + 66);
    EXPECT_EQ(ExpectPssEncoding(em, 521, mHash), expectedSalt);
    EXPECT_TRUE(PeerVerify(key, EVP_sha256(), mHash, PeerRawPrivate(key, em), true));
}

TEST(PssEncode, RefusesEncodedMessagesBelow66Octets) {
    const Bytes mHash = PatternBytes(32, 6);
    struct Row {
        const char *name;
        RSA_KeyRecord record;
        uint8_t firstOctet;  // 521 bits: emBits 520, the zero octet is written first
    };
    const Row rows[] = {
        {"521 bits", SharedKey(521).record, 0x00},
        {"all-zero modulus", RSA_KeyRecord{}, kUnwritten},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        WorkingKeyPtr working = BuildKey(row.record, 1);
        Bytes block(128, kUnwritten);
        const uint8_t nextDraw = RandDraws(12, 1)[0];
        std::srand(12);
        EXPECT_EQ(PSS_Encode(*working, block.data(), mHash.data()), -1);
        EXPECT_EQ(block[0], row.firstOctet);
        EXPECT_EQ(Bytes(block.begin() + 1, block.end()), Bytes(127, kUnwritten));
        EXPECT_EQ(static_cast<uint8_t>(std::rand() & 0xFF), nextDraw);
    }
}

}  // namespace
}  // namespace calvorn::test
