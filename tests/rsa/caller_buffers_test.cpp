// What the encrypting and signing exports do with the caller's buffers: any
// overlap of input and output gives the result of separate buffers, and a
// failure after the block was laid out leaves output wiped.
#include "openssl_peer.hpp"
#include "rsa_calls.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace calvorn::test {
namespace {

struct Operation {
    std::string name;
    int32_t padding;
    int32_t hashId;  // -1: RSA_Encryption
    std::size_t inputLen;
};

const std::vector<Operation> &Operations() {
    static const std::vector<Operation> operations = {
        {"encrypt v1.5", PADDING_PKCS1_V15, -1, 40},
        {"encrypt OAEP", PADDING_OAEP, -1, 40},
        {"sign raw", PADDING_PKCS1_V15, SIG_HASH_RAW, 40},
        {"sign MD2", PADDING_PKCS1_V15, SIG_HASH_MD2, 16},
        {"sign MD4", PADDING_PKCS1_V15, SIG_HASH_MD4, 16},
        {"sign MD5", PADDING_PKCS1_V15, SIG_HASH_MD5, 16},
        {"sign SHA-1", PADDING_PKCS1_V15, SIG_HASH_SHA1, 20},
        {"sign SHA-256", PADDING_PKCS1_V15, SIG_HASH_SHA256, 32},
        {"sign PSS", PADDING_PSS, 0, 32},
    };
    return operations;
}

// One call with input and output where the caller put them; rand() starts
// from the same seed every time, so that random octets match.
int32_t Call(const Operation &op, const RSA_KeyRecord &record, int32_t keySelector, int32_t keyUnits,
             const uint8_t *input, uint8_t *output, int32_t *outputLen) {
    std::srand(99);
    const auto inputLen = static_cast<int32_t>(op.inputLen);
    if (op.hashId < 0) {
        return RSA_Encryption(record, keySelector, input, inputLen, output, outputLen, keyUnits, op.padding);
    }
    return RSA_Sign(record, keySelector, input, inputLen, output, outputLen, keyUnits, op.padding, op.hashId);
}

class CallerBuffers : public ::testing::TestWithParam<int> {
protected:
    const TestKey &key_ = SharedKey(GetParam());
    const std::size_t k_ = static_cast<std::size_t>(key_.modulusLen);
};

TEST_P(CallerBuffers, OverlappingInputAndOutputGiveTheSeparateBuffersResult) {
    for (const Operation &op : Operations()) {
        const Bytes message = PatternBytes(op.inputLen, 17);
        Bytes expected(k_);
        int32_t expectedLen = 0;
        ASSERT_EQ(Call(op, key_.record, KEY_PRIVATE, key_.keyUnits, message.data(), expected.data(), &expectedLen), 0)
            << op.name;
        const long len = static_cast<long>(op.inputLen);
        const long k = static_cast<long>(k_);
        // Where input starts, counted from output: in place, partly before or
        // after it, on the block's tail, and sharing only the last octet.
        for (long inputAt : {0L, -5L, -(len - 1), 5L, k - len, k - 1}) {
            SCOPED_TRACE(op.name + ", input at output + " + std::to_string(inputAt));
            Bytes buffer(3 * k_, kUnwritten);
            uint8_t *const output = buffer.data() + k_;
            std::copy(message.begin(), message.end(), output + inputAt);
            int32_t outputLen = kUnwrittenLen;
            ASSERT_EQ(Call(op, key_.record, KEY_PRIVATE, key_.keyUnits, output + inputAt, output, &outputLen), 0);
            EXPECT_EQ(outputLen, expectedLen);
            EXPECT_EQ(ToHex(output, k_), ToHex(expected));
        }
    }
}

// Failures that come after the layout: a 1024-bit key at keyUnits 2, whose
// 256-octet v1.5 and OAEP blocks lie far above n, and a qInv that the key
// checks do not look at, so that the CRT result fails its check.
TEST_P(CallerBuffers, LateFailuresWipeOutput) {
    RSA_KeyRecord badQInv = key_.record;
    badQInv.qInv[0] ^= 0x01;
    const RSA_KeyRecord wide = RecordFromComponents(key_.parts, 2);
    struct Case {
        const char *name;
        const RSA_KeyRecord *record;
        int32_t keyUnits;
    };
    std::vector<Case> cases = {{"CRT result fails its check", &badQInv, key_.keyUnits}};
    if (key_.keyUnits == 1) cases.push_back({"1024-bit key at keyUnits 2", &wide, 2});

    for (const Case &c : cases) {
        for (const Operation &op : Operations()) {
            // PSS refuses a modulus shorter than its block before the layout.
            if (c.keyUnits != key_.keyUnits && op.padding == PADDING_PSS) continue;
            const Bytes message = PatternBytes(op.inputLen, 23);
            const auto modulusLen = static_cast<std::size_t>(128 * c.keyUnits);
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", " + op.name + (inPlace ? ", in place" : ""));
                Bytes buffer(kOutputRoom, kUnwritten);
                Bytes separate = message;
                if (inPlace) std::copy(message.begin(), message.end(), buffer.begin());
                const uint8_t *input = inPlace ? buffer.data() : separate.data();
                int32_t outputLen = kUnwrittenLen;
                EXPECT_EQ(Call(op, *c.record, KEY_PRIVATE, c.keyUnits, input, buffer.data(), &outputLen), -1);
                EXPECT_EQ(outputLen, kUnwrittenLen);
                EXPECT_EQ(ToHex(buffer.data(), modulusLen), ToHex(Bytes(modulusLen, 0x00)));
                EXPECT_EQ(Bytes(buffer.begin() + static_cast<long>(modulusLen), buffer.end()),
                          Bytes(kOutputRoom - modulusLen, kUnwritten));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CallerBuffers, ::testing::Values(1024, 2048));

}  // namespace
}  // namespace calvorn::test
