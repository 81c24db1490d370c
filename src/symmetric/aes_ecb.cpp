// AES_Encryption and AES_Decryption: AES-128/192/256 in ECB mode over whole
// 16-byte blocks, one Mbed TLS context per call. Mbed TLS expands the key;
// the blocks go through the path chosen for this processor (aes_paths.hpp):
// its AES instructions several blocks at a time where it has them, else
// Mbed TLS's block call one block at a time through one private buffer.
#include "calvorn.h"
#include "frame/mbed_handle.hpp"
#include "frame/status.hpp"
#include "symmetric/aes_paths.hpp"
#include "symmetric/aes_tables_once.hpp"

#include <cstddef>
#include <cstring>

// The build's cap (CMake option CALVORN_AES_PATH).
#if !defined(CALVORN_AES_PATH_CAP)
#define CALVORN_AES_PATH_CAP "auto"
#endif
static_assert(calvorn::NamesPathOrAuto(calvorn::kAesPaths, CALVORN_AES_PATH_CAP),
              "CALVORN_AES_PATH: auto or the name of a path in the table");

namespace calvorn {

PathChoice<AesKernel, sizeof kAesPaths / sizeof kAesPaths[0]> aesPath(kAesPaths, "CALVORN_AES_PATH",
                                                                      CALVORN_AES_PATH_CAP, AES_EnsureTables);

namespace {

// Checks, key set-up, early return, blocks: in this order, so that a bad
// keyLen fails even when there is no data. Inlined into each export: a
// 16-byte call is mostly key schedule, and a further call level shows.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((always_inline))
#endif
inline int32_t
TransformBlocks(AesKernel kernel, bool encrypt, const uint8_t *input, int32_t inputLen, uint8_t *output,
                const uint8_t *key, int32_t keyLen) noexcept {
    // 1. The call's context, released on every path (mbedtls_aes_free wipes
    // the round keys). On a cache line, so that the round keys sit on a
    // 16-byte boundary.
    alignas(64) AesContext context;

    // 2. Pointers and whole blocks (negative multiples of 16 pass).
    if (input == nullptr || output == nullptr || key == nullptr || inputLen % static_cast<int32_t>(kAesBlock) != 0) {
        return kFailure;
    }

    // 3. keyLen is checked here, before it becomes a bit count: a value such
    // as 2^29 + 16 would otherwise wrap to 128 bits. Then the key set-up
    // (Mbed TLS's tables are complete: the path has been chosen) and
    // 5. every block in ascending order, each input block read completely
    // before the output block at the same offset is written. 4. With no
    // data, the set-up alone, and nothing is written.
    if (keyLen != 16 && keyLen != 24 && keyLen != 32) return kFailure;
    const auto keyBits = static_cast<unsigned int>(keyLen) * 8u;
    const std::size_t blocks = inputLen > 0 ? static_cast<std::size_t>(inputLen) / kAesBlock : 0;
    return kernel(context.get(), encrypt, key, keyBits, input, output, blocks) == 0 ? kSuccess : kFailure;
}

}  // namespace

int32_t internal::AES_EcbOnPath(std::size_t path, bool encrypt, const uint8_t *input, int32_t inputLen, uint8_t *output,
                                const uint8_t *key, int32_t keyLen) noexcept {
    (void)aesPath.Index();  // for the tables
    return TransformBlocks(kAesPaths[path].kernel, encrypt, input, inputLen, output, key, keyLen);
}

}  // namespace calvorn

using namespace calvorn;

extern "C" int32_t CALVORN_CALL AES_Encryption(const uint8_t *input, int32_t inputLen, uint8_t *output,
                                               const uint8_t *key, int32_t keyLen) {
    return TransformBlocks(aesPath.Active(), true, input, inputLen, output, key, keyLen);
}

extern "C" int32_t CALVORN_CALL AES_Decryption(const uint8_t *input, int32_t inputLen, uint8_t *output,
                                               const uint8_t *key, int32_t keyLen) {
    return TransformBlocks(aesPath.Active(), false, input, inputLen, output, key, keyLen);
}
