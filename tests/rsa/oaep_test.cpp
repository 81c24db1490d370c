// OAEP with SHA-256, MGF1-SHA-256 and an empty label: the encoding's layout
// and refusals and the decoding's checks. Encryption and decryption of whole
// messages are in encryption_test.cpp.
#include "rsa/oaep.hpp"
#include "oaep_blocks.hpp"
#include "openssl_peer.hpp"
#include "rsa_calls.hpp"

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace calvorn::test {
namespace {

constexpr std::size_t kHashLen = kOaepHashLen;

TEST(OaepEncode, BlocksUnmaskToTheirLayoutAndDecode) {
    struct Row {
        int32_t k;
        int32_t messageLen;
    };
    // The longest message is k - 2 * 32 - 2 octets: 62 for k = 128, 190 for k = 256 and 0 for k =
    // 66, the smallest k that can hold an encoding. The rows cover these limits along with shorter
    // messages.
    for (const Row row : {Row{128, 0}, Row{128, 62}, Row{256, 5}, Row{256, 190}, Row{66, 0}}) {
        SCOPED_TRACE(testing::Message() << "k " << row.k << ", message " << row.messageLen);
        const auto k = static_cast<std::size_t>(row.k);
        const Bytes message = PatternBytes(static_cast<std::size_t>(row.messageLen), 7);
        // The 16 octets after the block are a guard area. They must keep the filler, and are cut
        // off again before the block is unmasked and decoded.
        Bytes block(k + 16, kUnwritten);
        ASSERT_EQ(OAEP_Encode(block.data(), row.k, message.data(), row.messageLen), 1);
        EXPECT_EQ(Bytes(block.begin() + row.k, block.end()), Bytes(16, kUnwritten));
        block.resize(k);

        // The layout is checked with the test's own unmasking before OAEP_Decode sees the block,
        // so an encoder and decoder that share the same mistake do not pass by agreeing with each
        // other.
        const OaepParts parts = UnmaskOaep(block);
        EXPECT_EQ(parts.y, 0x00);
        EXPECT_EQ(ToHex(parts.db), ToHex(OaepDb(k, message)));

        Bytes decoded(k, kUnwritten);
        // The return value is the message length, so 0 is a success with an empty message and
        // failure has to be told apart by -1.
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
    // The first three rows are one octet over the limit for their k, for example 63 where 128 - 66
    // = 62 fit. Then come a k one below the minimum of 66, a negative length and a k of zero.
    for (const Row row : {Row{128, 63}, Row{256, 191}, Row{66, 1}, Row{65, 0}, Row{128, -1}, Row{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "k " << row.k << ", message " << row.messageLen);
        // The value that the first rand() call after srand(77) should give. The reseeding on the
        // next line restarts the sequence, so whatever RandDraws consumed does not matter.
        const uint8_t nextDraw = RandDraws(77, 1)[0];
        std::srand(77);
        Bytes block(300, kUnwritten);
        EXPECT_EQ(OAEP_Encode(block.data(), row.k, message.data(), row.messageLen), 0);
        EXPECT_EQ(block, Bytes(300, kUnwritten));
        // If the refused call had drawn a seed octet, the sequence would have moved on and this
        // would be a later draw. Nothing else may call rand() between the srand above and this
        // line.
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
        // The data block starts with the 32 octets of lHash, so positions 0, 16 and 31 all fall
        // inside it and the rest of the block stays valid.
        Bytes db = OaepDb(k, message);
        db[at] ^= 0x01;
        return db;
    };
    Bytes separatorTwo = OaepDb(k, message);
    // The data block has k - 33 = 95 octets and ends with the 20-octet message, so the 0x01
    // separator sits at 95 - 20 - 1 = 74.
    separatorTwo[k - 33 - message.size() - 1] = 0x02;
    // lHash followed by zeros up to the full 95 octets: the search for the separator runs off the
    // end without meeting a nonzero octet.
    Bytes noSeparator = OaepLabelHash();
    noSeparator.resize(k - 33, 0x00);

    // The result column is the return value of OAEP_Decode, a length or -1. The export reports
    // differently: 0 or -1 as its result, with the length in outputLen.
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

        // The raw public operation adds no padding, so decryption recovers the hand-built block
        // unchanged. A leading 0x01 still lies below a 1024-bit n, whose top octet is at least
        // 0x80, so that row reaches the decoding too.
        const RsaCall call = Decrypt(key.record, KEY_PRIVATE, PeerRawPublic(key, row.block), 1, PADDING_OAEP);
        if (row.result < 0) {
            EXPECT_EQ(decoded, Bytes(k, kUnwritten));
            EXPECT_EQ(call.result, -1);
            EXPECT_EQ(call.outputLen, kUnwrittenLen);
            EXPECT_TRUE(call.OutputUntouched());
            continue;
        }
        EXPECT_EQ(Bytes(decoded.begin(), decoded.begin() + row.result), row.message);
        // The octet just after the message must keep the filler: the decoder may not use the spare
        // capacity as scratch space.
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
    // The capacity has to be at least 1 even when the message is empty, hence -1 for capacity 0
    // and 0 for capacity 1. The block holds 128 octets, so a blockLen of 129 must be refused
    // before the block is read that far.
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
        // A result of -1 becomes 0 here, so after a failure the whole buffer is compared with the
        // filler. After the 10-octet message the remaining 118 octets are.
        const auto written = static_cast<std::size_t>(std::max(row.result, 0));
        EXPECT_EQ(Bytes(decoded.begin() + static_cast<long>(written), decoded.end()), Bytes(128 - written, kUnwritten));
    }
}

}  // namespace
}  // namespace calvorn::test
