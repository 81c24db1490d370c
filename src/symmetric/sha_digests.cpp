// HASH_1_Encrypt and HASH_256_Encrypt: one-shot SHA-1 and SHA-256 (FIPS 180-4)
// through Mbed TLS. No heap; the digest context lives and is wiped inside the
// one-shot call.
#include "calvorn.h"
#include "frame/status.hpp"
#include "frame/mbedtls_compat.hpp"

#include <cstddef>

using namespace calvorn;

extern "C" int32_t CALVORN_CALL HASH_1_Encrypt(const uint8_t *input, int32_t inputLen,
                                               uint8_t *output) {
    // A non-positive length is the empty message: input is then not read.
    const std::size_t n = inputLen > 0 ? static_cast<std::size_t>(inputLen) : 0;
    // The one-shot digest fails only for an alternative implementation; the
    // export has no failure result.
    (void)mbed::Sha1(input, n, output);
    return kSuccess;
}

extern "C" int32_t CALVORN_CALL HASH_256_Encrypt(const uint8_t *input, uint32_t inputLen,
                                                 uint8_t *output) {
    // uint32_t widens to size_t unchanged: all 2^32 - 1 possible bytes count.
    static_assert(sizeof(std::size_t) >= sizeof(uint32_t), "size_t holds every 32-bit length");
    (void)mbed::Sha256(input, static_cast<std::size_t>(inputLen), output);
    return kSuccess;
}
