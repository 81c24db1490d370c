#include "symmetric/sha_blocks.hpp"

#if defined(CALVORN_SHA_KERNELS)

#include <mbedtls/platform_util.h>

#include <cstring>

namespace calvorn {
namespace {

constexpr std::size_t kBlock = 64;

// FIPS 180-4 §5.3.1 and §5.3.3.
constexpr uint32_t kSha1Initial[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
constexpr uint32_t kSha256Initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

template <std::size_t kWords, void (*Blocks)(uint32_t *, const uint8_t *, std::size_t) noexcept>
void OneShot(const uint32_t (&initial)[kWords], const uint8_t *input, std::size_t length, uint8_t *digest) {
    uint32_t state[kWords];
    std::memcpy(state, initial, sizeof state);
    const std::size_t whole = length / kBlock, rest = length % kBlock;
    if (whole > 0) Blocks(state, input, whole);

    // The rest, 0x80, zeros to 8 bytes short of a block boundary, and the
    // message length in bits, big-endian: one block, or two when fewer than
    // nine bytes are left in the first.
    uint8_t last[2 * kBlock] = {};
    if (rest > 0) std::memcpy(last, input + kBlock * whole, rest);
    last[rest] = 0x80;
    const std::size_t lastLength = rest < kBlock - 8 ? kBlock : 2 * kBlock;
    const uint64_t bits = static_cast<uint64_t>(length) * 8;
    for (int i = 0; i < 8; ++i) last[lastLength - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    Blocks(state, last, lastLength / kBlock);

    // Only now is the digest written: input and digest may overlap.
    for (std::size_t i = 0; i < kWords; ++i) {
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(state[i] >> (24 - 8 * j));
    }
    mbedtls_platform_zeroize(last, sizeof last);
    mbedtls_platform_zeroize(state, sizeof state);
}

}  // namespace

void SHA1_OneShotNi(const uint8_t *input, std::size_t length, uint8_t digest[20]) noexcept {
    OneShot<5, SHA1_BlocksNi>(kSha1Initial, input, length, digest);
}

void SHA256_OneShotNi(const uint8_t *input, std::size_t length, uint8_t digest[32]) noexcept {
    OneShot<8, SHA256_BlocksNi>(kSha256Initial, input, length, digest);
}

}  // namespace calvorn

#endif
