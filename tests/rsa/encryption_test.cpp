// RSA_Encryption and RSA_Decryption under both paddings, one table: every
// fixed key (e = 65537, 3, 2^31 - 1, 0xa1b2c3d5) by PKCS#1 v1.5 and OAEP.
// Interoperability with OpenSSL both ways, either key in either direction,
// the length limits, the rand() stream behind the random octets, and the
// octets after the message left alone.
#include "fixture_keys.hpp"
#include "oaep_blocks.hpp"
#include "openssl_peer.hpp"
#include "rsa_calls.hpp"

#include <openssl/rsa.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

namespace calvorn::test {
namespace {

// One padding as both sides know it: selector goes to the library, peerPadding to OpenSSL, and the
// two must name the same scheme or every exchange with the peer fails.
struct Padding {
    const char *name;
    int32_t selector;
    int peerPadding;
    int32_t overhead;  // modulusLen minus the longest message
};
// GoogleTest finds this overload by argument lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const Padding &padding, std::ostream *out) {
    *out << padding.name;
}
// 11 is the fixed 00 02, at least eight non-zero octets and the 00 separator. With a 128-octet
// modulus the longest message is 117.
const Padding kV15{"v15", PADDING_PKCS1_V15, RSA_PKCS1_PADDING, 11};
// 66 is two 32-octet hash lengths plus 2, so a 128-octet modulus takes at most 62 octets.
const Padding kOaep{"oaep", PADDING_OAEP, RSA_PKCS1_OAEP_PADDING, 66};

// What rand() gives the padding after srand(seed), and where the block shows
// it: v1.5 the non-zero draws as its padding string, OAEP the first 32 draws
// as its seed.
Bytes ExpectedRandomOctets(const Padding &padding, unsigned seed, std::size_t messageLen, std::size_t k) {
    if (padding.selector == PADDING_OAEP) return RandDraws(seed, kOaepHashLen);
    std::srand(seed);
    Bytes octets;
    // The 3 stands for the leading 00 02 and the separator: k = 128 and a 30-octet message need 95
    // octets. A zero draw is used up but not kept, so the count of rand() calls can exceed the
    // count of octets. The subtraction is unsigned, so messageLen must not exceed k - 3.
    while (octets.size() < k - messageLen - 3) {
        const auto octet = static_cast<uint8_t>(std::rand() & 0xFF);
        if (octet != 0) octets.push_back(octet);
    }
    return octets;
}

// Takes the encoded block apart; fails the test unless it carries message.
Bytes RandomOctetsOf(const Padding &padding, const Bytes &block, const Bytes &message) {
    const std::size_t k = block.size();
    if (padding.selector == PADDING_OAEP) {
        const OaepParts parts = UnmaskOaep(block);
        EXPECT_EQ(parts.y, 0x00);
        // The whole data block is compared with one rebuilt for this message, so its filler and
        // hash are checked along with the message.
        EXPECT_EQ(ToHex(parts.db), ToHex(OaepDb(k, message)));
        return parts.seed;
    }
    // The separator is found by counting back from the end, not by searching: with k = 128 and 40
    // octets of message it is at index 87, and the padding string is octets 2 to 86.
    const auto separator = block.end() - static_cast<long>(message.size()) - 1;
    EXPECT_EQ(block[0], 0x00);
    EXPECT_EQ(block[1], 0x02);
    // find returns its end argument when there is no zero. A zero inside the padding string would
    // make a decoder start the message too early.
    EXPECT_EQ(std::find(block.begin() + 2, separator, 0x00), separator);
    EXPECT_EQ(*separator, 0x00);
    EXPECT_EQ(Bytes(separator + 1, block.end()), message);
    return Bytes(block.begin() + 2, separator);
}

class Encryption : public ::testing::TestWithParam<std::tuple<std::string, Padding>> {
protected:
    const TestKey &key_ = FixtureKey(std::get<0>(GetParam()));
    const Padding padding_ = std::get<1>(GetParam());
    // Members are initialised in declaration order, so key_ has to stay above k_.
    const int32_t k_ = key_.modulusLen;
    int32_t MaxMessage() const { return k_ - padding_.overhead; }

    RsaCall EncryptWith(int32_t keySelector, const Bytes &message) const {
        return Encrypt(key_.record, keySelector, message, key_.keyUnits, padding_.selector);
    }
    // inputLen defaults to 0 because decryption goes by the modulus length;
    // DecryptionWorksInPlaceAndIgnoresInputLen holds it to that.
    RsaCall DecryptWith(int32_t keySelector, const Bytes &ciphertext, int32_t inputLen = 0) const {
        return Decrypt(key_.record, keySelector, ciphertext, key_.keyUnits, padding_.selector, inputLen);
    }
};

TEST_P(Encryption, InteroperatesWithThePeerBothWays) {
    for (int32_t len : {0, 1, 32, MaxMessage()}) {
        SCOPED_TRACE(len);
        const Bytes message = PatternBytes(static_cast<std::size_t>(len), 100u + static_cast<uint32_t>(len));

        const RsaCall sealed = EncryptWith(KEY_PUBLIC, message);
        ASSERT_EQ(sealed.result, 0);
        EXPECT_EQ(sealed.outputLen, k_);
        // The ciphertext is exactly k_ octets whatever the message length, so the next octet must
        // still have its fill value.
        EXPECT_EQ(sealed.output[static_cast<std::size_t>(k_)], kUnwritten);
        EXPECT_EQ(PeerDecrypt(key_, Block(sealed, k_), padding_.peerPadding), message);

        const RsaCall opened = DecryptWith(KEY_PRIVATE, PeerEncrypt(key_, message, padding_.peerPadding));
        ASSERT_EQ(opened.result, 0);
        EXPECT_EQ(opened.Written(), message);
        EXPECT_EQ(opened.output[static_cast<std::size_t>(len)], kUnwritten);  // the octet after the message
    }
}

// Sealed with the private key, the peer's raw public operation shows the
// padding inside; opened with the public key it gives the message.
TEST_P(Encryption, EitherKeyInEitherDirection) {
    // The fixed length 40 has to fit the smallest modulus under OAEP, where 128 octets leave room
    // for 62.
    for (const auto &[sealWith, len] : {std::pair{KEY_PUBLIC, 40}, std::pair{KEY_PRIVATE, 40},
                                        std::pair{KEY_PUBLIC, MaxMessage()}, std::pair{KEY_PRIVATE, MaxMessage()}}) {
        SCOPED_TRACE(testing::Message() << "selector " << sealWith << ", " << len << " octets");
        const Bytes message = PatternBytes(static_cast<std::size_t>(len), 3);
        const RsaCall sealed = EncryptWith(sealWith, message);
        ASSERT_EQ(sealed.result, 0);
        const Bytes ciphertext = Block(sealed, k_);
        // The raw operation uses the exponent opposite to the sealing one and strips no padding,
        // so the encoded block comes out whole.
        const Bytes block =
            sealWith == KEY_PRIVATE ? PeerRawPublic(key_, ciphertext) : PeerRawPrivate(key_, ciphertext);
        // Called for its expectations; the random octets it returns are not needed here.
        RandomOctetsOf(padding_, block, message);

        const RsaCall opened = DecryptWith(sealWith == KEY_PUBLIC ? KEY_PRIVATE : KEY_PUBLIC, ciphertext);
        ASSERT_EQ(opened.result, 0);
        EXPECT_EQ(opened.Written(), message);
    }
}

TEST_P(Encryption, MessageLengthLimits) {
    struct Row {
        int32_t len;
        int32_t result;
    };
    // The rows sit on both sides of the limit, then go to the ends of int32_t, where a check that
    // adds the overhead to the length would overflow.
    for (const Row row : {Row{MaxMessage(), 0}, Row{MaxMessage() + 1, -1}, Row{0, 0}, Row{k_, -1}, Row{-1, -1},
                          Row{INT_MIN, -1}, Row{INT_MAX, -1}}) {
        SCOPED_TRACE(row.len);
        // The declared length travels apart from the buffer, which is clamped to 0..k_ octets:
        // INT_MAX comes with k_ octets, -1 and INT_MIN with none.
        const Bytes message(static_cast<std::size_t>(std::clamp(row.len, 0, k_)), 0x61);
        const RsaCall call =
            EncryptWithLength(key_.record, KEY_PUBLIC, message, row.len, key_.keyUnits, padding_.selector);
        ASSERT_EQ(call.result, row.result);
        if (row.result != 0) {
            EXPECT_EQ(call.outputLen, kUnwrittenLen);
            EXPECT_TRUE(call.OutputUntouched());
            continue;
        }
        EXPECT_EQ(call.outputLen, k_);
        const RsaCall back = DecryptWith(KEY_PRIVATE, Block(call, k_));
        ASSERT_EQ(back.result, 0);
        EXPECT_EQ(back.Written(), message);
    }
}

// The random octets are the rand() stream from the host's seed: a host that
// reseeds replays the same ciphertext, the next call gives another.
TEST_P(Encryption, RandomOctetsAreTheRandStream) {
    const Bytes message = PatternBytes(30, 13);
    std::srand(5150);
    const RsaCall first = EncryptWith(KEY_PUBLIC, message);
    // Reseeding must come right before the replay, and nothing may draw from rand() between replay
    // and next, which has to carry on from where the replay stopped.
    std::srand(5150);
    const RsaCall replay = EncryptWith(KEY_PUBLIC, message);
    const RsaCall next = EncryptWith(KEY_PUBLIC, message);
    ASSERT_EQ(first.result, 0);
    ASSERT_EQ(replay.result, 0);
    ASSERT_EQ(next.result, 0);

    const Bytes block = PeerRawPrivate(key_, Block(first, k_));
    // ExpectedRandomOctets reseeds rand() itself, so it may run only after the three encryptions.
    EXPECT_EQ(ToHex(RandomOctetsOf(padding_, block, message)),
              ToHex(ExpectedRandomOctets(padding_, 5150, message.size(), static_cast<std::size_t>(k_))));
    EXPECT_EQ(Block(replay, k_), Block(first, k_));
    // Key and message are the same, so only the later draws can make this ciphertext differ.
    EXPECT_NE(Block(next, k_), Block(first, k_));
    EXPECT_EQ(PeerDecrypt(key_, Block(next, k_), padding_.peerPadding), message);
}

TEST_P(Encryption, DecryptionWorksInPlaceAndIgnoresInputLen) {
    const Bytes message = PatternBytes(20, 9);
    const Bytes ciphertext = PeerEncrypt(key_, message, padding_.peerPadding);
    // None of these is the real ciphertext length, and 1 << 30 is far beyond the buffer.
    for (int32_t inputLen : {0, -7, 1, 1 << 30}) {
        SCOPED_TRACE(inputLen);
        // Each pass needs a fresh copy, since the plaintext overwrites the ciphertext. The export
        // is called directly so that input and output can be the same pointer.
        Bytes buffer = ciphertext;
        int32_t outputLen = kUnwrittenLen;
        ASSERT_EQ(RSA_Decryption(key_.record, KEY_PRIVATE, buffer.data(), inputLen, buffer.data(), &outputLen,
                                 key_.keyUnits, padding_.selector),
                  0);
        ASSERT_EQ(outputLen, 20);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 20), message);
    }
}

// GoogleTest allows only letters, digits and underscores here and wants unique names; rsa1024_e3
// under OAEP becomes rsa1024_e3_oaep.
std::string RowName(const ::testing::TestParamInfo<Encryption::ParamType> &info) {
    return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Keys, Encryption,
                         ::testing::Combine(::testing::ValuesIn(FixtureKeyNames()), ::testing::Values(kV15, kOaep)),
                         RowName);

// Selectors that neither padding has fail both exports, output untouched.
TEST(Encryption, UnsupportedPaddingSelectorsFailBothWays) {
    for (int bits : {1024, 2048}) {
        const TestKey &key = SharedKey(bits);
        // The ciphertext is valid under PKCS#1 v1.5, so a failed decryption below is due to the
        // selector and not to the data.
        const Bytes ciphertext = PeerEncrypt(key, Bytes(4, 1), RSA_PKCS1_PADDING);
        for (int32_t padding : {PADDING_PSS, 3, -1}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, padding " << padding);
            const RsaCall enc = Encrypt(key.record, KEY_PUBLIC, Bytes(4, 1), key.keyUnits, padding);
            const RsaCall dec = Decrypt(key.record, KEY_PRIVATE, ciphertext, key.keyUnits, padding);
            for (const RsaCall *call : {&enc, &dec}) {
                EXPECT_EQ(call->result, -1);
                EXPECT_EQ(call->outputLen, kUnwrittenLen);
                EXPECT_TRUE(call->OutputUntouched());
            }
        }
    }
}

}  // namespace
}  // namespace calvorn::test
