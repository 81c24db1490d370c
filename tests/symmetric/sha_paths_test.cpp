// Every SHA path against OpenSSL's digests: every length from 0 to 1100
// bytes (all the padding cases, one and two final blocks, several whole
// blocks before them) and random lengths up to 1 MiB, on and off alignment.
#include "known_answers.hpp"
#include "paths.hpp"
#include "sha_peer.hpp"

#include <gtest/gtest.h>

#include <random>

namespace calvorn::test {
namespace {

void ExpectPeerAgrees(const ShaPathName &path, const uint8_t *message, std::size_t length) {
    const Bytes m(message, message + length);
    Bytes digest(32);
    internal::SHA1_DigestOnPath(path.path, message, length, digest.data());
    ASSERT_EQ(Bytes(digest.begin(), digest.begin() + 20), PeerSha1(m))
        << path.name << ", SHA-1, " << length << " bytes";
    internal::SHA256_DigestOnPath(path.path, message, length, digest.data());
    ASSERT_EQ(digest, PeerSha256(m)) << path.name << ", SHA-256, " << length << " bytes";
}

class ShaPaths : public testing::TestWithParam<ShaPathName> {
protected:
    void SetUp() override { CALVORN_SKIP_UNLESS_RUNS(GetParam()); }
};

TEST_P(ShaPaths, EveryLengthUpTo1100AgreesWithOpenSsl) {
    const Bytes message = PatternBytes(1101, 3);
    for (std::size_t length = 0; length <= 1100; ++length) {
        ExpectPeerAgrees(GetParam(), message.data() + length % 2, length);  // odd offsets too
    }
}

TEST_P(ShaPaths, RandomLengthsUpTo1MiBAgreeWithOpenSsl) {
    std::mt19937 rng(17);
    for (int round = 0; round < 6; ++round) {
        const Bytes message = PatternBytes(rng() % (std::size_t{1} << 20) + 1, static_cast<uint32_t>(rng()));
        ExpectPeerAgrees(GetParam(), message.data(), message.size());
    }
}

TEST_P(ShaPaths, EmptyMessageReadsNothing) {
    Bytes digest(32);
    internal::SHA256_DigestOnPath(GetParam().path, nullptr, 0, digest.data());
    EXPECT_EQ(digest, KnownAnswerNamed("sha256", "empty")["digest"]);
    internal::SHA1_DigestOnPath(GetParam().path, nullptr, 0, digest.data());
    EXPECT_EQ(Bytes(digest.begin(), digest.begin() + 20), KnownAnswerNamed("sha1", "empty")["digest"]);
}

INSTANTIATE_TEST_SUITE_P(Paths, ShaPaths, testing::ValuesIn(AllPaths(kShaPaths)), PathTestName);

}  // namespace
}  // namespace calvorn::test
