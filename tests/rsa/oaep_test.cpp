// OAEP with SHA-256, MGF1-SHA-256 and an empty label: interoperability with
// OpenSSL through the exports, the encoding's layout and refusals, the
// decoding's checks, and the seed's source.
#include "openssl_peer.hpp"
#include "rsa/oaep.hpp"
#include "rsa_calls.hpp"

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace calvorn::test {
namespace {

constexpr std::size_t kHashLen = 32;

const Bytes &LabelHash() {
    static const Bytes lHash = PeerDigest(EVP_sha256(), Bytes());
    return lHash;
}

// DB of a k-octet block: lHash || zero octets || 01 || message.
Bytes OaepDb(std::size_t k, const Bytes &message) {
    Bytes db = LabelHash();
    db.resize(k - 1 - kHashLen - message.size() - 1, 0x00);
    db.push_back(0x01);
    db.insert(db.end(), message.begin(), message.end());
    return db;
}

Bytes Xor(Bytes a, const Bytes &b) {
    for (std::size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
    return a;
}

// RFC 8017 §7.1.1 step 2, masks from OpenSSL: Y || maskedSeed || maskedDB.
Bytes MaskOaep(uint8_t y, const Bytes &seed, const Bytes &db) {
    const Bytes maskedDb = Xor(db, PeerMgf1Sha256(seed, db.size()));
    Bytes block{y};
    const Bytes maskedSeed = Xor(seed, PeerMgf1Sha256(maskedDb, kHashLen));
    block.insert(block.end(), maskedSeed.begin(), maskedSeed.end());
    block.insert(block.end(), maskedDb.begin(), maskedDb.end());
    return block;
}

struct Unmasked {
    uint8_t y;
    Bytes seed;
    Bytes db;
};

Unmasked UnmaskOaep(const Bytes &block) {
    const Bytes maskedSeed(block.begin() + 1, block.begin() + 1 + kHashLen);
    const Bytes maskedDb(block.begin() + 1 + kHashLen, block.end());
    const Bytes seed = Xor(maskedSeed, PeerMgf1Sha256(maskedDb, kHashLen));
    return {block[0], seed, Xor(maskedDb, PeerMgf1Sha256(seed, maskedDb.size()))};
}

class OaepEncryption : public ::testing::TestWithParam<int> {
protected:
    const TestKey &key_ = SharedKey(GetParam());
    const int32_t k_ = key_.modulusLen;
    int32_t MaxMessage() const { return k_ - 66; }
};

TEST_P(OaepEncryption, LibraryCiphertextsDecryptUnderThePeer) {
    for (int32_t len : {0, 1, MaxMessage()}) {
        SCOPED_TRACE(len);
        const Bytes message = PatternBytes(static_cast<std::size_t>(len), 300u + static_cast<uint32_t>(len));
        const RsaCall call = Encrypt(key_.record, KEY_PUBLIC, message, key_.keyUnits, PADDING_OAEP);
        ASSERT_EQ(call.result, 0);
        EXPECT_EQ(call.outputLen, k_);
        EXPECT_EQ(PeerDecrypt(key_, Block(call, k_), RSA_PKCS1_OAEP_PADDING), message);
    }
}

TEST_P(OaepEncryption, PeerCiphertextsDecryptUnderTheLibrary) {
    for (int32_t len : {0, 7, MaxMessage()}) {
        SCOPED_TRACE(len);
        const Bytes message = PatternBytes(static_cast<std::size_t>(len), 400u + static_cast<uint32_t>(len));
        const Bytes ciphertext = PeerEncrypt(key_, message, RSA_PKCS1_OAEP_PADDING);
        const RsaCall call = Decrypt(key_.record, KEY_PRIVATE, ciphertext, key_.keyUnits, PADDING_OAEP);
        ASSERT_EQ(call.result, 0);
        EXPECT_EQ(call.Written(), message);
        EXPECT_EQ(call.output[static_cast<std::size_t>(len)], kUnwritten);
    }
}

TEST_P(OaepEncryption, MessageLengthLimits) {
    struct Row {
        int32_t len;
        int32_t result;
    };
    for (const Row row : {Row{MaxMessage(), 0}, Row{MaxMessage() + 1, -1}, Row{0, 0}, Row{k_, -1}}) {
        SCOPED_TRACE(row.len);
        const Bytes message(static_cast<std::size_t>(row.len), 0x62);
        // Either key in either direction.
        for (int32_t sealWith : {KEY_PUBLIC, KEY_PRIVATE}) {
            const RsaCall call = Encrypt(key_.record, sealWith, message, key_.keyUnits, PADDING_OAEP);
            ASSERT_EQ(call.result, row.result);
            if (row.result != 0) {
                EXPECT_EQ(call.outputLen, kUnwrittenLen);
                EXPECT_TRUE(call.OutputUntouched());
                continue;
            }
            const int32_t openWith = sealWith == KEY_PUBLIC ? KEY_PRIVATE : KEY_PUBLIC;
            const RsaCall back = Decrypt(key_.record, openWith, Block(call, k_), key_.keyUnits, PADDING_OAEP);
            ASSERT_EQ(back.result, 0);
            EXPECT_EQ(back.Written(), message);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, OaepEncryption, ::testing::Values(1024, 2048));

TEST(OaepEncode, BlocksUnmaskToTheirLayoutAndDecode) {
    struct Row {
        int32_t k;
        int32_t messageLen;
    };
    for (const Row row : {Row{128, 0}, Row{128, 62}, Row{256, 5}, Row{256, 190}, Row{66, 0}}) {
        SCOPED_TRACE(testing::Message() << "k " << row.k << ", message " << row.messageLen);
        const auto k = static_cast<std::size_t>(row.k);
        const Bytes message = PatternBytes(static_cast<std::size_t>(row.messageLen), 7);
        Bytes block(k + 16, kUnwritten);
        ASSERT_EQ(OAEP_Encode(block.data(), row.k, message.data(), row.messageLen), 1);
        EXPECT_EQ(Bytes(block.begin() + row.k, block.end()), Bytes(16, kUnwritten));
        block.resize(k);

        const Unmasked parts = UnmaskOaep(block);
        EXPECT_EQ(parts.y, 0x00);
        EXPECT_EQ(ToHex(parts.db), ToHex(OaepDb(k, message)));

        Bytes decoded(k, kUnwritten);
        ASSERT_EQ(OAEP_Decode(decoded.data(), row.k, block.data(), row.k, row.k), row.messageLen);
        EXPECT_EQ(Bytes(decoded.begin(), decoded.begin() + row.messageLen), message);
    }
}

TEST(OaepEncode, RefusesWithoutWritingOrDrawing) {
    struct Row {
        int32_t k;
        int32_t messageLen;
    };
    const Bytes message(300, 0x63);
    for (const Row row : {Row{128, 63}, Row{256, 191}, Row{66, 1}, Row{65, 0}, Row{128, -1}, Row{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "k " << row.k << ", message " << row.messageLen);
        const uint8_t nextDraw = RandDraws(77, 1)[0];
        std::srand(77);
        Bytes block(300, kUnwritten);
        EXPECT_EQ(OAEP_Encode(block.data(), row.k, message.data(), row.messageLen), 0);
        EXPECT_EQ(block, Bytes(300, kUnwritten));
        EXPECT_EQ(static_cast<uint8_t>(std::rand() & 0xFF), nextDraw);
    }
}

// Hand-built blocks, decoded directly and, sealed with the peer's public
// key, through RSA_Decryption.
TEST(OaepDecode, ChecksEveryPartOfTheBlock) {
    const TestKey &key = SharedKey(1024);
    const std::size_t k = 128;
    const Bytes seed = PatternBytes(kHashLen, 9);
    const Bytes message = PatternBytes(20, 10);

    // lHash wrong in its first, a middle and its last octet.
    auto otherLabel = [&](std::size_t at) {
        Bytes db = OaepDb(k, message);
        db[at] ^= 0x01;
        return db;
    };
    Bytes separatorTwo = OaepDb(k, message);
    separatorTwo[k - 33 - message.size() - 1] = 0x02;
    Bytes noSeparator = LabelHash();
    noSeparator.resize(k - 33, 0x00);

    struct Row {
        const char *name;
        Bytes block;
        int32_t result;
        Bytes message;
    };
    const Row rows[] = {
        {"valid", MaskOaep(0x00, seed, OaepDb(k, message)), 20, message},
        {"empty message", MaskOaep(0x00, seed, OaepDb(k, Bytes())), 0, Bytes()},
        {"Y is 0x01", MaskOaep(0x01, seed, OaepDb(k, message)), -1, Bytes()},
        {"lHash differs in its first octet", MaskOaep(0x00, seed, otherLabel(0)), -1, Bytes()},
        {"lHash differs in octet 16", MaskOaep(0x00, seed, otherLabel(16)), -1, Bytes()},
        {"lHash differs in its last octet", MaskOaep(0x00, seed, otherLabel(31)), -1, Bytes()},
        {"separator 0x02", MaskOaep(0x00, seed, separatorTwo), -1, Bytes()},
        {"zeros after lHash", MaskOaep(0x00, seed, noSeparator), -1, Bytes()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Bytes decoded(k, kUnwritten);
        EXPECT_EQ(OAEP_Decode(decoded.data(), 128, row.block.data(), 128, 128), row.result);

        const RsaCall call = Decrypt(key.record, KEY_PRIVATE, PeerRawPublic(key, row.block), 1, PADDING_OAEP);
        if (row.result < 0) {
            EXPECT_EQ(decoded, Bytes(k, kUnwritten));
            EXPECT_EQ(call.result, -1);
            EXPECT_EQ(call.outputLen, kUnwrittenLen);
            EXPECT_TRUE(call.OutputUntouched());
            continue;
        }
        EXPECT_EQ(Bytes(decoded.begin(), decoded.begin() + row.result), row.message);
        EXPECT_EQ(decoded[static_cast<std::size_t>(row.result)], kUnwritten);
        ASSERT_EQ(call.result, 0);
        EXPECT_EQ(call.Written(), row.message);
    }
}

TEST(OaepDecode, CapacityAndArguments) {
    const Bytes seed = PatternBytes(kHashLen, 11);
    const Bytes tenOctets = MaskOaep(0x00, seed, OaepDb(128, PatternBytes(10, 12)));
    const Bytes empty = MaskOaep(0x00, seed, OaepDb(128, Bytes()));
    struct Row {
        const char *name;
        const Bytes *block;
        int32_t capacity, blockLen, modulusLen, result;
    };
    const Row rows[] = {
        {"capacity one short", &tenOctets, 9, 128, 128, -1},
        {"capacity exact", &tenOctets, 10, 128, 128, 10},
        {"capacity zero, empty message", &empty, 0, 128, 128, -1},
        {"capacity one, empty message", &empty, 1, 128, 128, 0},
        {"negative capacity", &tenOctets, -1, 128, 128, -1},
        {"blockLen 0", &tenOctets, 128, 0, 128, -1},
        {"blockLen above modulusLen", &tenOctets, 128, 129, 128, -1},
        {"modulusLen 65", &tenOctets, 128, 65, 65, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Bytes decoded(128, kUnwritten);
        EXPECT_EQ(OAEP_Decode(decoded.data(), row.capacity, row.block->data(), row.blockLen, row.modulusLen),
                  row.result);
        const auto written = static_cast<std::size_t>(std::max(row.result, 0));
        EXPECT_EQ(Bytes(decoded.begin() + static_cast<long>(written), decoded.end()),
                  Bytes(128 - written, kUnwritten));
    }
}

// The seed is the next 32 rand() draws, first draw first; a host that
// reseeds replays the same ciphertext.
TEST(OaepEncryption, SeedComesFromRand) {
    const TestKey &key = SharedKey(1024);
    const Bytes message = PatternBytes(30, 13);
    const Bytes expectedSeed = RandDraws(5150, kHashLen);

    std::srand(5150);
    const RsaCall first = Encrypt(key.record, KEY_PUBLIC, message, 1, PADDING_OAEP);
    std::srand(5150);
    const RsaCall replay = Encrypt(key.record, KEY_PUBLIC, message, 1, PADDING_OAEP);
    const RsaCall next = Encrypt(key.record, KEY_PUBLIC, message, 1, PADDING_OAEP);
    ASSERT_EQ(first.result, 0);
    ASSERT_EQ(replay.result, 0);
    ASSERT_EQ(next.result, 0);

    const Unmasked parts = UnmaskOaep(PeerRawPrivate(key, Block(first, 128)));
    EXPECT_EQ(parts.seed, expectedSeed);
    EXPECT_EQ(parts.db, OaepDb(128, message));
    EXPECT_EQ(Block(replay, 128), Block(first, 128));
    EXPECT_NE(Block(next, 128), Block(first, 128));
    EXPECT_EQ(PeerDecrypt(key, Block(next, 128), RSA_PKCS1_OAEP_PADDING), message);
}

}  // namespace
}  // namespace calvorn::test
