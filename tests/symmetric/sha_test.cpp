// HASH_1_Encrypt and HASH_256_Encrypt: the NIST examples, the
// padding boundaries and random lengths against OpenSSL, the length rules and
// exactly which bytes are read and written.
#include "guarded_page.hpp"
#include "known_answers.hpp"
#include "sha_peer.hpp"

#include "calvorn.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace calvorn::test {
namespace {

const std::string kEmptySha1 = ToHex(KnownAnswerNamed("sha1", "empty")["digest"]);
const std::string kEmptySha256 = ToHex(KnownAnswerNamed("sha256", "empty")["digest"]);

Bytes Sha1(const Bytes &m) {
    Bytes out(20);
    EXPECT_EQ(HASH_1_Encrypt(m.data(), static_cast<int32_t>(m.size()), out.data()), 0);
    return out;
}
Bytes Sha256(const Bytes &m) {
    Bytes out(32);
    EXPECT_EQ(HASH_256_Encrypt(m.data(), static_cast<uint32_t>(m.size()), out.data()), 0);
    return out;
}

// The FIPS 180-4 examples NIST publishes: the empty, the one-block and the
// two-block (448-bit) message.
TEST(Sha, NistExampleMessages) {
    for (const KnownAnswer &row : KnownAnswers("sha1")) {
        EXPECT_EQ(ToHex(Sha1(row["message"])), ToHex(row["digest"])) << row.name;
    }
    for (const KnownAnswer &row : KnownAnswers("sha256")) {
        EXPECT_EQ(ToHex(Sha256(row["message"])), ToHex(row["digest"])) << row.name;
    }
}

// Both sides of the points where the padding needs a further block.
TEST(Sha, PaddingBoundaryLengthsAgreeWithOpenSsl) {
    for (std::size_t len : {0u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u}) {
        SCOPED_TRACE(len);
        const Bytes m = PatternBytes(len, static_cast<uint32_t>(len));
        EXPECT_EQ(Sha1(m), PeerSha1(m));
        EXPECT_EQ(Sha256(m), PeerSha256(m));
    }
}

TEST(Sha, RandomLengthsAgreeWithOpenSsl) {
    for (uint32_t seed = 0; seed < 200; ++seed) {
        const Bytes lenBytes = PatternBytes(2, 5000 + seed);
        const std::size_t len = (lenBytes[0] | static_cast<std::size_t>(lenBytes[1]) << 8) % 5000;
        SCOPED_TRACE(len);
        const Bytes m = PatternBytes(len, seed);
        EXPECT_EQ(Sha1(m), PeerSha1(m));
        EXPECT_EQ(Sha256(m), PeerSha256(m));
    }
}

// A non-positive inputLen hashes the empty message and reads nothing: input
// points at an inaccessible page (a read would fault) or is null.
TEST(Sha, Sha1NonPositiveLengthIsTheEmptyMessageAndReadsNothing) {
    GuardedPage page;
    for (const uint8_t *input : {page.Unreadable(), static_cast<const uint8_t *>(nullptr)}) {
        for (int32_t len : {0, -1, -64, INT_MIN}) {
            SCOPED_TRACE(testing::Message() << "inputLen " << len << (input ? ", unreadable" : ", null"));
            Bytes out(20, 0xA5);
            EXPECT_EQ(HASH_1_Encrypt(input, len, out.data()), 0);
            EXPECT_EQ(ToHex(out), kEmptySha1);
        }
    }
}

TEST(Sha, NullInputWithLengthZeroIsTheEmptyMessage) {
    GuardedPage page;
    for (const uint8_t *input : {page.Unreadable(), static_cast<const uint8_t *>(nullptr)}) {
        Bytes out(32, 0xA5);
        EXPECT_EQ(HASH_256_Encrypt(input, 0, out.data()), 0);
        EXPECT_EQ(ToHex(out), kEmptySha256);
    }
}

// Exactly the digest bytes change: guard bytes before, sentinels after. The
// message ends at an inaccessible page, so no byte beyond it is read either.
TEST(Sha, WritesExactlyTheDigestAndReadsExactlyTheMessage) {
    GuardedPage page;
    const Bytes m = PatternBytes(100, 77);
    const uint8_t *input = page.PlaceAtEnd(m);
    struct Row {
        const char *name;
        std::size_t digestLen;
        Bytes expected;
    };
    const Row rows[] = {{"SHA-1", 20, PeerSha1(m)}, {"SHA-256", 32, PeerSha256(m)}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Bytes buffer(8 + row.digestLen + 8, 0x5A);
        uint8_t *out = buffer.data() + 8;
        const int32_t result =
            row.digestLen == 20 ? HASH_1_Encrypt(input, 100, out) : HASH_256_Encrypt(input, 100, out);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Bytes(out, out + row.digestLen), row.expected);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 8), Bytes(8, 0x5A));
        EXPECT_EQ(Bytes(out + row.digestLen, buffer.data() + buffer.size()), Bytes(8, 0x5A));
    }
}

// input and output may overlap: the message is consumed before the digest is
// written.
TEST(Sha, OutputMayOverlapTheMessage) {
    const Bytes m = PatternBytes(150, 9);
    Bytes buffer = m;
    EXPECT_EQ(HASH_1_Encrypt(buffer.data(), 150, buffer.data()), 0);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 20), PeerSha1(m));
    buffer = m;
    EXPECT_EQ(HASH_256_Encrypt(buffer.data(), 150, buffer.data() + 10), 0);
    EXPECT_EQ(Bytes(buffer.begin() + 10, buffer.begin() + 42), PeerSha256(m));
}

}  // namespace
}  // namespace calvorn::test
