// Every SHA path against OpenSSL's digests: every length from 0 to 1100
// bytes (all the padding cases, one and two final blocks, several whole
// blocks before them) and random lengths up to 1 MiB, on and off alignment.
#include "paths.hpp"
#include "sha_peer.hpp"

#include <gtest/gtest.h>

#include <random>

namespace calvorn::test {
namespace {

void ExpectPeerAgrees(const uint8_t *message, std::size_t length) {
    const Bytes m(message, message + length);
    const Bytes sha1 = PeerSha1(m), sha256 = PeerSha256(m);
    for (const ShaPathName &path : RunnableShaPaths()) {
        Bytes digest(32);
        internal::SHA1_DigestOnPath(path.path, message, length, digest.data());
        ASSERT_EQ(Bytes(digest.begin(), digest.begin() + 20), sha1) << path.name << ", SHA-1, " << length << " bytes";
        internal::SHA256_DigestOnPath(path.path, message, length, digest.data());
        ASSERT_EQ(digest, sha256) << path.name << ", SHA-256, " << length << " bytes";
    }
}

TEST(ShaPaths, EveryLengthUpTo1100AgreesWithOpenSsl) {
    const Bytes message = PatternBytes(1101, 3);
    for (std::size_t length = 0; length <= 1100; ++length) {
        ExpectPeerAgrees(message.data() + length % 2, length);  // odd offsets too
    }
}

TEST(ShaPaths, RandomLengthsUpTo1MiBAgreeWithOpenSsl) {
    std::mt19937 rng(17);
    for (int round = 0; round < 6; ++round) {
        const Bytes message = PatternBytes(rng() % (std::size_t{1} << 20) + 1, static_cast<uint32_t>(rng()));
        ExpectPeerAgrees(message.data(), message.size());
    }
}

TEST(ShaPaths, EmptyMessageReadsNothing) {
    for (const ShaPathName &path : RunnableShaPaths()) {
        Bytes digest(32);
        internal::SHA256_DigestOnPath(path.path, nullptr, 0, digest.data());
        EXPECT_EQ(ToHex(digest), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855") << path.name;
        internal::SHA1_DigestOnPath(path.path, nullptr, 0, digest.data());
        EXPECT_EQ(ToHex(digest.data(), 20), "da39a3ee5e6b4b0d3255bfef95601890afd80709") << path.name;
    }
}

}  // namespace
}  // namespace calvorn::test
