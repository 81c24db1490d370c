// PKCS#1 v1.5 encryption (block type 2) through the exports: interoperability
// with OpenSSL both ways, the length limits, hand-built blocks and the
// padding octets' source.
#include "openssl_peer.hpp"
#include "rsa_calls.hpp"

#include <openssl/rsa.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace calvorn::test {
namespace {

class Pkcs1V15Encryption : public ::testing::TestWithParam<int> {
protected:
    const TestKey &key_ = SharedKey(GetParam());
    // Three octets go to the leading 00 02 and the separator, and at least eight to padding. That
    // leaves 117 octets for a 1024-bit key and 245 for a 2048-bit one.
    int32_t MaxMessage() const { return key_.modulusLen - 11; }
};

TEST_P(Pkcs1V15Encryption, LibraryCiphertextsDecryptUnderThePeer) {
    for (int32_t len : {0, 1, 32, MaxMessage()}) {
        const Bytes message = PatternBytes(static_cast<std::size_t>(len), 100u + static_cast<uint32_t>(len));
        const RsaCall call = Encrypt(key_.record, KEY_PUBLIC, message, key_.keyUnits, PADDING_PKCS1_V15);
        ASSERT_EQ(call.result, 0);
        EXPECT_EQ(call.outputLen, key_.modulusLen);
        // OpenSSL strips the padding itself, so a match confirms the block layout without relying
        // on the library's own decoder.
        EXPECT_EQ(PeerDecrypt(key_, Block(call, key_.modulusLen), RSA_PKCS1_PADDING), message);
    }
}

TEST_P(Pkcs1V15Encryption, PeerCiphertextsDecryptUnderTheLibrary) {
    for (int32_t len : {0, 5, MaxMessage()}) {
        const Bytes message = PatternBytes(static_cast<std::size_t>(len), 200u + static_cast<uint32_t>(len));
        // The opposite direction: the padding octets come from OpenSSL here, so the library's
        // decoder is tried on padding it did not generate.
        const Bytes ciphertext = PeerEncrypt(key_, message, RSA_PKCS1_PADDING);
        const RsaCall call = Decrypt(key_.record, KEY_PRIVATE, ciphertext, key_.keyUnits, PADDING_PKCS1_V15);
        ASSERT_EQ(call.result, 0);
        EXPECT_EQ(call.Written(), message);
    }
}

TEST_P(Pkcs1V15Encryption, PrivateKeyEncryptionOpensWithThePublicKey) {
    const Bytes message = PatternBytes(40, 3);
    const RsaCall sealed = Encrypt(key_.record, KEY_PRIVATE, message, key_.keyUnits, PADDING_PKCS1_V15);
    ASSERT_EQ(sealed.result, 0);
    const Bytes ciphertext = Block(sealed, key_.modulusLen);

    // The peer's raw public operation shows the type 2 block inside.
    const Bytes block = PeerRawPublic(key_, ciphertext);
    // Encrypting with the private key still produces block type 2. Type 1 is what the signature
    // functions build.
    EXPECT_EQ(block[0], 0x00);
    EXPECT_EQ(block[1], 0x02);
    // The message fills the end of the block and the separator stands right before it, at index
    // 128 - 40 - 1 = 87 for a 1024-bit key.
    const auto separator = block.end() - static_cast<long>(message.size()) - 1;
    // std::find returns its end iterator when it finds nothing, so equality means that no padding
    // octet is zero. An earlier zero would be taken for the separator and lengthen the decoded
    // message.
    EXPECT_EQ(std::find(block.begin() + 2, separator, 0x00), separator);
    EXPECT_EQ(*separator, 0x00);

    const RsaCall opened = Decrypt(key_.record, KEY_PUBLIC, ciphertext, key_.keyUnits, PADDING_PKCS1_V15);
    ASSERT_EQ(opened.result, 0);
    EXPECT_EQ(opened.Written(), message);
}

TEST_P(Pkcs1V15Encryption, MessageLengthLimits) {
    struct Row {
        int32_t len;
        int32_t result;
    };
    // The limit is met exactly and then passed by one: 117 and 118 octets for a 1024-bit key. A
    // message as long as the modulus leaves no room for framing and fails as well, while an empty
    // one is valid.
    for (const Row row : {Row{MaxMessage(), 0}, Row{MaxMessage() + 1, -1}, Row{0, 0}, Row{key_.modulusLen, -1}}) {
        SCOPED_TRACE(row.len);
        const Bytes message(static_cast<std::size_t>(row.len), 0x61);
        const RsaCall call = Encrypt(key_.record, KEY_PUBLIC, message, key_.keyUnits, PADDING_PKCS1_V15);
        ASSERT_EQ(call.result, row.result);
        if (row.result != 0) {
            EXPECT_EQ(call.outputLen, kUnwrittenLen);
            EXPECT_TRUE(call.OutputUntouched());
            continue;
        }
        // Decrypting the ciphertext again shows that the longest and the empty message survive
        // whole, not merely that encryption reported success.
        const RsaCall back =
            Decrypt(key_.record, KEY_PRIVATE, Block(call, key_.modulusLen), key_.keyUnits, PADDING_PKCS1_V15);
        ASSERT_EQ(back.result, 0);
        EXPECT_EQ(back.Written(), message);
    }
}

TEST_P(Pkcs1V15Encryption, DecryptionWorksInPlaceAndIgnoresInputLen) {
    const Bytes message = PatternBytes(20, 9);
    const Bytes ciphertext = PeerEncrypt(key_, message, RSA_PKCS1_PADDING);
    // The ciphertext length follows from the key, so inputLen may be zero, negative, too short or
    // far too large without changing the result.
    for (int32_t inputLen : {0, -7, 1, 1 << 30}) {
        Bytes buffer = ciphertext;
        int32_t outputLen = kUnwrittenLen;
        // The same buffer is passed as input and output. The decoder has to finish with the
        // ciphertext before the message is stored over its first 20 octets.
        ASSERT_EQ(RSA_Decryption(key_.record, KEY_PRIVATE, buffer.data(), inputLen, buffer.data(), &outputLen,
                                 key_.keyUnits, PADDING_PKCS1_V15),
                  0);
        ASSERT_EQ(outputLen, 20);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 20), message);
    }
}

TEST_P(Pkcs1V15Encryption, UnsupportedPaddingSelectorsFailBothWays) {
    // A well-formed PKCS#1 v1.5 ciphertext, so that when decryption fails below the cause is the
    // selector and not the data.
    const Bytes ciphertext = PeerEncrypt(key_, Bytes(4, 1), RSA_PKCS1_PADDING);
    for (int32_t padding : {PADDING_PSS, 3, -1}) {
        SCOPED_TRACE(padding);
        const RsaCall enc = Encrypt(key_.record, KEY_PUBLIC, Bytes(4, 1), key_.keyUnits, padding);
        const RsaCall dec = Decrypt(key_.record, KEY_PRIVATE, ciphertext, key_.keyUnits, padding);
        for (const RsaCall *call : {&enc, &dec}) {
            EXPECT_EQ(call->result, -1);
            EXPECT_EQ(call->outputLen, kUnwrittenLen);
            EXPECT_TRUE(call->OutputUntouched());
        }
    }
}

TEST_P(Pkcs1V15Encryption, NegativeInputLenFails) {
    for (int32_t padding : {PADDING_PKCS1_V15, PADDING_OAEP}) {
        // The buffer really holds 16 octets and just the stated length is -1. Both encodings have
        // to refuse it before the length is used as a size.
        const RsaCall call = EncryptWithLength(key_.record, KEY_PUBLIC, Bytes(16, 1), -1, key_.keyUnits, padding);
        EXPECT_EQ(call.result, -1);
        EXPECT_EQ(call.outputLen, kUnwrittenLen);
        EXPECT_TRUE(call.OutputUntouched());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Pkcs1V15Encryption, ::testing::Values(1024, 2048));

// Blocks laid out by hand, sealed with the peer's raw public operation and
// opened with the library's private key.
TEST(Pkcs1V15Decryption, HandBuiltBlocks) {
    const TestKey &key = SharedKey(1024);
    const std::size_t k = 128;
    // A zeroAt of k places no separator at all, since the fill of 0x77 contains no zero octet.
    auto block = [&](uint8_t first, uint8_t second, std::size_t zeroAt) {
        Bytes b(k, 0x77);
        b[0] = first;
        b[1] = second;
        if (zeroAt < k) b[zeroAt] = 0x00;
        return b;
    };
    struct Row {
        const char *name;
        Bytes block;
        int32_t result;
        int32_t messageLen;
    };
    // The message is what follows the first zero after the two leading octets, k - 1 - zeroAt
    // octets: 125 for index 2, 117 for index 10 and 0 for index 127. Decoding accepts padding
    // shorter than eight octets, even an empty string, although encryption always leaves room for
    // eight.
    const Row rows[] = {
        {"separator at index 2 (empty padding string)", block(0x00, 0x02, 2), 0, static_cast<int32_t>(k - 3)},
        {"separator as the last byte", block(0x00, 0x02, k - 1), 0, 0},
        {"eight padding octets", block(0x00, 0x02, 10), 0, static_cast<int32_t>(k - 11)},
        {"no separator", block(0x00, 0x02, k), -1, 0},
        {"first octet 0x01", block(0x01, 0x02, 10), -1, 0},
        {"block type 1", block(0x00, 0x01, 10), -1, 0},
        {"block type 3", block(0x00, 0x03, 10), -1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const RsaCall call = Decrypt(key.record, KEY_PRIVATE, PeerRawPublic(key, row.block), 1, PADDING_PKCS1_V15);
        ASSERT_EQ(call.result, row.result);
        if (row.result != 0) {
            EXPECT_EQ(call.outputLen, kUnwrittenLen);
            EXPECT_TRUE(call.OutputUntouched());
            continue;
        }
        ASSERT_EQ(call.outputLen, row.messageLen);
        // The expected message is the tail of the hand-built block, so a separator found one place
        // off would show as a length or content mismatch.
        EXPECT_EQ(call.Written(), Bytes(row.block.end() - row.messageLen, row.block.end()));
        EXPECT_EQ(call.output[static_cast<std::size_t>(row.messageLen)], kUnwritten);
    }
}

// The padding string is the rand() sequence with zero draws skipped, and a
// host that reseeds replays the same ciphertext.
TEST(Pkcs1V15Encryption, PaddingOctetsComeFromRand) {
    const TestKey &key = SharedKey(1024);
    const Bytes message = PatternBytes(50, 5);
    // The block's 128 octets less the message and the three framing octets leave 75 for padding.
    const std::size_t paddingLen = 128 - 50 - 3;

    std::srand(4242);
    const RsaCall first = Encrypt(key.record, KEY_PUBLIC, message, 1, PADDING_PKCS1_V15);
    // Reseeding after the first encryption lets the loop below draw the same sequence. It takes
    // the low octet of each draw and skips zeros, so it may call rand() more than 75 times.
    std::srand(4242);
    Bytes expected;
    while (expected.size() < paddingLen) {
        const auto octet = static_cast<uint8_t>(std::rand() & 0xFF);
        if (octet != 0) expected.push_back(octet);
    }
    std::srand(4242);
    const RsaCall replay = Encrypt(key.record, KEY_PUBLIC, message, 1, PADDING_PKCS1_V15);
    // No reseeding before this call: it goes on from where replay left the sequence and so gets
    // different padding for the same message.
    const RsaCall next = Encrypt(key.record, KEY_PUBLIC, message, 1, PADDING_PKCS1_V15);
    ASSERT_EQ(first.result, 0);
    ASSERT_EQ(replay.result, 0);
    ASSERT_EQ(next.result, 0);

    // The raw private operation undoes the encryption and exposes the padded block, whose padding
    // starts at index 2.
    const Bytes block = PeerRawPrivate(key, Block(first, 128));
    EXPECT_EQ(Bytes(block.begin() + 2, block.begin() + 2 + static_cast<long>(paddingLen)), expected);
    EXPECT_EQ(Block(replay, 128), Block(first, 128));
    EXPECT_NE(Block(next, 128), Block(first, 128));
}

}  // namespace
}  // namespace calvorn::test
