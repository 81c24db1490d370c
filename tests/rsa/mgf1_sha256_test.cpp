// MGF1 over SHA-256 against OpenSSL's PKCS1_MGF1, and what it leaves alone.
#include "rsa/mgf1_sha256.hpp"
#include "openssl_peer.hpp"

#include <gtest/gtest.h>

namespace calvorn::test {
namespace {

constexpr uint8_t kMarker = 0xA5;
constexpr std::size_t kSlack = 40;  // bytes after the mask that must keep the marker

TEST(Mgf1Sha256, MatchesThePeerAndWritesNothingPastTheMask) {
    // 32 and 223: the seed lengths OAEP uses with a 256-byte block.
    for (std::size_t seedLen : {32u, 223u}) {
        const Bytes seed = PatternBytes(seedLen, static_cast<uint32_t>(seedLen));
        for (int32_t maskLen : {1, 31, 32, 33, 95, 223}) {
            SCOPED_TRACE(testing::Message() << "seed " << seedLen << ", mask " << maskLen);
            const auto len = static_cast<std::size_t>(maskLen);
            Bytes mask(len + kSlack, kMarker);
            ASSERT_TRUE(MGF1_SHA256(mask.data(), maskLen, seed.data(), static_cast<uint32_t>(seedLen)).ok());
            EXPECT_EQ(Bytes(mask.begin(), mask.begin() + maskLen), PeerMgf1Sha256(seed, len));
            EXPECT_EQ(Bytes(mask.begin() + maskLen, mask.end()), Bytes(kSlack, kMarker));
        }
    }
}

TEST(Mgf1Sha256, NonPositiveLengthWritesNothing) {
    const Bytes seed = PatternBytes(32, 1);
    for (int32_t maskLen : {0, -1, -32}) {
        Bytes mask(kSlack, kMarker);
        EXPECT_TRUE(MGF1_SHA256(mask.data(), maskLen, seed.data(), 32).ok());
        EXPECT_EQ(mask, Bytes(kSlack, kMarker));
    }
}

}  // namespace
}  // namespace calvorn::test
