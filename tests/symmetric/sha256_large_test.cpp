// HASH_256_Encrypt hashes all of an unsigned 32-bit length, also beyond
// 2^31 bytes where a narrowing to int would turn negative. The
// message is an anonymous mapping: zero pages cost no memory; a few marker
// bytes (at the start, on both sides of 2^31 and at the end) also pin down
// where the bytes are read. Label "slow": a few seconds of hashing.
#include "sha_peer.hpp"

#include "calvorn.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

namespace calvorn::test {
namespace {

TEST(Sha256Large, MessageLongerThan2To31BytesAgreesWithOpenSsl) {
    const std::size_t len = (std::size_t{1} << 31) + 1000;
    void *mapping = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    auto *bytes = static_cast<uint8_t *>(mapping);
    bytes[0] = 0x01;
    bytes[(std::size_t{1} << 31) - 1] = 0x02;
    bytes[std::size_t{1} << 31] = 0x03;
    bytes[len - 1] = 0x04;

    uint8_t digest[32] = {};
    EXPECT_EQ(HASH_256_Encrypt(bytes, static_cast<uint32_t>(len), digest), 0);
    const Bytes expected = PeerDigest(EVP_sha256(), bytes, len);
    EXPECT_EQ(ToHex(digest, 32), ToHex(expected));
    // Not the digest of the length taken modulo 2^31.
    EXPECT_NE(ToHex(digest, 32), ToHex(PeerDigest(EVP_sha256(), bytes, 1000)));
    munmap(mapping, len);
}

}  // namespace
}  // namespace calvorn::test
