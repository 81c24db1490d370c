// Every AES path against OpenSSL's AES-ECB: every key size, both
// directions, every whole-block length up to 1024 bytes and random lengths
// up to 1 MiB, with separate buffers (also off 16-byte alignment), in place
// and with the output 16 bytes before the input.
#include "aes_peer.hpp"
#include "paths.hpp"

#include <gtest/gtest.h>

#include <mbedtls/aes.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <random>

namespace calvorn::test {
namespace {

constexpr std::size_t kKeyLengths[] = {16, 24, 32};

enum class Layout { kSeparate, kSeparateOffByOne, kInPlace, kOutputSixteenBefore };
struct LayoutName {
    const char *name;
    Layout layout;
};
constexpr LayoutName kLayouts[] = {{"separate", Layout::kSeparate},
                                   {"separate, off alignment", Layout::kSeparateOffByOne},
                                   {"in place", Layout::kInPlace},
                                   {"output 16 bytes before input", Layout::kOutputSixteenBefore}};

// One call on the path; the result as the layout leaves it at `output`.
Bytes OnPath(std::size_t path, bool encrypt, Layout layout, const Bytes &data, const Bytes &key) {
    const auto len = static_cast<int32_t>(data.size()), keyLen = static_cast<int32_t>(key.size());
    Bytes region(data.size() + 32, 0xA5);
    uint8_t *input = region.data() + 16, *output = region.data() + 16;
    Bytes separate(data.size() + 1, 0xA5);
    switch (layout) {
    case Layout::kSeparate: output = separate.data(); break;
    case Layout::kSeparateOffByOne: input += 1, output = separate.data() + 1; break;
    case Layout::kInPlace: break;
    case Layout::kOutputSixteenBefore: output -= 16; break;
    }
    std::copy(data.begin(), data.end(), input);
    EXPECT_EQ(internal::AES_EcbOnPath(path, encrypt, input, len, output, key.data(), keyLen), 0);
    return Bytes(output, output + data.size());
}

void ExpectPeerAgrees(const AesPathName &path, std::size_t length, uint32_t seed) {
    for (std::size_t keyLen : kKeyLengths) {
        const Bytes key = PatternBytes(keyLen, seed), data = PatternBytes(length, seed + 1);
        for (const bool encrypt : {true, false}) {
            const Bytes expected = PeerAesEcb(encrypt, key, data);
            for (const LayoutName &layout : kLayouts) {
                ASSERT_EQ(OnPath(path.path, encrypt, layout.layout, data, key), expected)
                    << path.name << ", keyLen " << keyLen << (encrypt ? ", encrypt, " : ", decrypt, ") << layout.name
                    << ", " << length << " bytes";
            }
        }
    }
}

class AesPaths : public testing::TestWithParam<AesPathName> {
protected:
    void SetUp() override { CALVORN_SKIP_UNLESS_RUNS(GetParam()); }
};

TEST_P(AesPaths, EveryWholeBlockLengthUpTo1024AgreesWithOpenSsl) {
    for (std::size_t length = 16; length <= 1024; length += 16) {
        ExpectPeerAgrees(GetParam(), length, static_cast<uint32_t>(length));
    }
}

TEST_P(AesPaths, RandomLengthsUpTo1MiBAgreeWithOpenSsl) {
    std::mt19937 rng(13);
    for (int round = 0; round < 4; ++round) {
        ExpectPeerAgrees(GetParam(), 16 * (1 + rng() % 65536), static_cast<uint32_t>(rng()));
    }
}

// Every path takes the call's context wherever the caller put it, and the
// round keys wherever Mbed TLS's set-up put them inside it: with Mbed TLS
// 2.28 on x86-64 they start at the context's buffer, 8 bytes off a 16-byte
// boundary when the context is.
TEST_P(AesPaths, KernelsTakeContextsOnAndOffA16ByteBoundary) {
    const Bytes data = PatternBytes(16 * 37, 5);
    const AesPathName &path = GetParam();
    for (std::size_t keyLen : kKeyLengths) {
        const Bytes key = PatternBytes(keyLen, 6);
        for (const bool encrypt : {true, false}) {
            for (std::size_t offset : {0u, 8u}) {
                alignas(64) unsigned char storage[sizeof(mbedtls_aes_context) + 64];
                auto *context = new (storage + offset) mbedtls_aes_context;
                mbedtls_aes_init(context);
                Bytes out(data.size());
                EXPECT_EQ(kAesPaths[path.path].kernel(context, encrypt, key.data(), static_cast<unsigned>(8 * keyLen),
                                                      data.data(), out.data(), data.size() / 16),
                          0);
                mbedtls_aes_free(context);
                EXPECT_EQ(out, PeerAesEcb(encrypt, key, data))
                    << path.name << ", keyLen " << keyLen << ", context at offset " << offset;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, AesPaths, testing::ValuesIn(AllPaths(kAesPaths)), PathTestName);

}  // namespace
}  // namespace calvorn::test
