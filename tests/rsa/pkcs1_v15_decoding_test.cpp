// PKCS#1 v1.5 decryption (block type 2) of hand-built blocks: the decoding
// rules one row each. Encryption and decryption of whole messages are in
// encryption_test.cpp.
#include "fixture_keys.hpp"
#include "openssl_peer.hpp"
#include "rsa_calls.hpp"

#include <gtest/gtest.h>

namespace calvorn::test {
namespace {

// Blocks laid out by hand, sealed with the peer's raw public operation and
// opened with the library's private key. The key's modulus begins with
// 0xFF octets, so that a block beginning FF lies below n and reaches the
// decoding.
TEST(Pkcs1V15Decryption, HandBuiltBlocks) {
    const std::string keyName = "rsa1024_topff";  // a named argument: g++ 14 takes a temporary one for dangling
    const TestKey &key = FixtureKey(keyName);
    const std::size_t k = 128;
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
    const Row rows[] = {
        {"separator at index 2 (empty padding string)", block(0x00, 0x02, 2), 0, static_cast<int32_t>(k - 3)},
        {"separator as the last byte", block(0x00, 0x02, k - 1), 0, 0},
        {"eight padding octets", block(0x00, 0x02, 10), 0, static_cast<int32_t>(k - 11)},
        {"no separator", block(0x00, 0x02, k), -1, 0},
        {"first octet 0x01", block(0x01, 0x02, 10), -1, 0},
        {"first octet 0xFF", block(0xFF, 0x02, 10), -1, 0},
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
        EXPECT_EQ(call.Written(), Bytes(row.block.end() - row.messageLen, row.block.end()));
        EXPECT_EQ(call.output[static_cast<std::size_t>(row.messageLen)], kUnwritten);
    }
}

}  // namespace
}  // namespace calvorn::test
