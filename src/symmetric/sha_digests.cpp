// HASH_1_Encrypt and HASH_256_Encrypt: one-shot SHA-1 and SHA-256 (FIPS 180-4)
// with the processor's SHA instructions where it has them, else through
// Mbed TLS's one-shot digests. No heap; what holds message bytes is wiped
// before returning (Mbed TLS wipes its own context).
#include "calvorn.h"
#include "frame/status.hpp"
#include "frame/mbedtls_compat.hpp"
#include "symmetric/sha_blocks.hpp"
#include "symmetric/symmetric_paths.hpp"

#include <cstddef>

namespace calvorn::internal {

// The one-shot digests fail only for an alternative Mbed TLS implementation;
// the exports have no failure result.
void SHA1_DigestOnPath(ShaPath path, const uint8_t *input, std::size_t length, uint8_t digest[20]) noexcept {
#if defined(CALVORN_SHA_KERNELS)
    if (path == ShaPath::kShaNi) return SHA1_OneShotNi(input, length, digest);
#endif
    (void)path;
    (void)mbed::Sha1(input, length, digest);
}

void SHA256_DigestOnPath(ShaPath path, const uint8_t *input, std::size_t length, uint8_t digest[32]) noexcept {
#if defined(CALVORN_SHA_KERNELS)
    if (path == ShaPath::kShaNi) return SHA256_OneShotNi(input, length, digest);
#endif
    (void)path;
    (void)mbed::Sha256(input, length, digest);
}

}  // namespace calvorn::internal

using namespace calvorn;

extern "C" int32_t CALVORN_CALL HASH_1_Encrypt(const uint8_t *input, int32_t inputLen,
                                               uint8_t *output) {
    // A non-positive length is the empty message: input is then not read.
    const std::size_t n = inputLen > 0 ? static_cast<std::size_t>(inputLen) : 0;
    internal::SHA1_DigestOnPath(SHA_ActivePath(), input, n, output);
    return kSuccess;
}

extern "C" int32_t CALVORN_CALL HASH_256_Encrypt(const uint8_t *input, uint32_t inputLen,
                                                 uint8_t *output) {
    // uint32_t widens to size_t unchanged: all 2^32 - 1 possible bytes count.
    static_assert(sizeof(std::size_t) >= sizeof(uint32_t), "size_t holds every 32-bit length");
    internal::SHA256_DigestOnPath(SHA_ActivePath(), input, static_cast<std::size_t>(inputLen), output);
    return kSuccess;
}
