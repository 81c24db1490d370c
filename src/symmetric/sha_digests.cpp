// HASH_1_Encrypt and HASH_256_Encrypt: one-shot SHA-1 and SHA-256 (FIPS 180-4)
// through the path chosen for this processor (sha_paths.hpp). No heap; what
// holds message bytes is wiped before returning (Mbed TLS wipes its own
// context).
#include "calvorn.h"
#include "frame/status.hpp"
#include "symmetric/sha_paths.hpp"

#include <cstddef>

// The build's cap (CMake option CALVORN_SHA_PATH).
#if !defined(CALVORN_SHA_PATH_CAP)
#define CALVORN_SHA_PATH_CAP "auto"
#endif
static_assert(calvorn::NamesPathOrAuto(calvorn::kShaPaths, CALVORN_SHA_PATH_CAP),
              "CALVORN_SHA_PATH: auto or the name of a path in the table");

namespace calvorn {

PathChoice<ShaKernels, sizeof kShaPaths / sizeof kShaPaths[0]> shaPath(kShaPaths, "CALVORN_SHA_PATH",
                                                                       CALVORN_SHA_PATH_CAP);

}  // namespace calvorn

using namespace calvorn;

extern "C" int32_t CALVORN_CALL HASH_1_Encrypt(const uint8_t *input, int32_t inputLen, uint8_t *output) {
    // A non-positive length is the empty message: input is then not read.
    const std::size_t n = inputLen > 0 ? static_cast<std::size_t>(inputLen) : 0;
    shaPath.Active().sha1(input, n, output);
    return kSuccess;
}

extern "C" int32_t CALVORN_CALL HASH_256_Encrypt(const uint8_t *input, uint32_t inputLen, uint8_t *output) {
    // uint32_t widens to size_t unchanged: all 2^32 - 1 possible bytes count.
    static_assert(sizeof(std::size_t) >= sizeof(uint32_t), "size_t holds every 32-bit length");
    shaPath.Active().sha256(input, static_cast<std::size_t>(inputLen), output);
    return kSuccess;
}
