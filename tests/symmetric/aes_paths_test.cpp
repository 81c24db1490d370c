// Every AES path against OpenSSL's AES-ECB: every key size, both
// directions, every whole-block length up to 1024 bytes and random lengths
// up to 1 MiB, with separate buffers (also off 16-byte alignment), in place
// and with the output 16 bytes before the input.
#include "aes_peer.hpp"
#include "paths.hpp"

#include "frame/mbedtls_compat.hpp"
#include "symmetric/aes_blocks.hpp"

#include <gtest/gtest.h>

#include <mbedtls/aes.h>

#include <algorithm>
#include <cstring>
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
Bytes OnPath(AesPath path, bool encrypt, Layout layout, const Bytes &data, const Bytes &key) {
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
                    << path.name << ", keyLen " << keyLen << (encrypt ? ", encrypt, " : ", decrypt, ")
                    << layout.name << ", " << length << " bytes";
            }
        }
    }
}

class AesPaths : public testing::TestWithParam<AesPathName> {
protected:
    void SetUp() override { CALVORN_SKIP_UNLESS_RUNS(AES_PathRuns, GetParam()); }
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

INSTANTIATE_TEST_SUITE_P(Paths, AesPaths, testing::ValuesIn(kAesPaths), PathTestName<AesPathName>);

#if defined(CALVORN_AES_KERNELS)
// The kernels take the round keys wherever the context keeps them: on and
// off a 16-byte boundary, for both key schedules.
TEST(AesPaths, KernelsTakeRoundKeysAtAnyAlignment) {
    using Kernel = void (*)(const unsigned char *, int, bool, const uint8_t *, uint8_t *, std::size_t);
    struct Named {
        const char *name;
        AesPath path;
        Kernel kernel;
    };
    const Named kernels[] = {{"aesni", AesPath::kAesNi, AES_BlocksAesNi}, {"vaes", AesPath::kVaes, AES_BlocksVaes}};
    const Bytes data = PatternBytes(16 * 37, 5);
    for (const Named &k : kernels) {
        if (!AES_PathRuns(k.path)) continue;
        for (std::size_t keyLen : kKeyLengths) {
            const Bytes key = PatternBytes(keyLen, 6);
            for (const bool encrypt : {true, false}) {
                mbedtls_aes_context ctx;
                mbedtls_aes_init(&ctx);
                const auto bits = static_cast<unsigned>(8 * keyLen);
                ASSERT_EQ(encrypt ? mbedtls_aes_setkey_enc(&ctx, key.data(), bits)
                                  : mbedtls_aes_setkey_dec(&ctx, key.data(), bits), 0);
                const int rounds = static_cast<int>(keyLen / 4 + 6);
                alignas(16) unsigned char copies[16 * 15 + 16];
                for (std::size_t offset : {0u, 4u, 8u}) {
                    std::memcpy(copies + offset, mbed::AesRoundKeys(&ctx), 16 * (rounds + 1));
                    Bytes out(data.size());
                    k.kernel(copies + offset, rounds, !encrypt, data.data(), out.data(), data.size() / 16);
                    EXPECT_EQ(out, PeerAesEcb(encrypt, key, data))
                        << k.name << ", keyLen " << keyLen << ", keys at offset " << offset;
                }
                mbedtls_aes_free(&ctx);
            }
        }
    }
}
#endif

}  // namespace
}  // namespace calvorn::test
