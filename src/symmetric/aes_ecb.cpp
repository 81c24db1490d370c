// AES_Encryption and AES_Decryption: AES-128/192/256 in ECB mode over whole
// 16-byte blocks, one Mbed TLS context per call. Mbed TLS expands the key;
// the blocks go through the processor's AES instructions several at a time
// where it has them (aes_blocks.hpp), else one by one through Mbed TLS and
// one private block buffer.
#include "calvorn.h"
#include "frame/status.hpp"
#include "frame/mbed_handle.hpp"
#include "frame/mbedtls_compat.hpp"
#include "frame/work_buffer.hpp"
#include "symmetric/aes_blocks.hpp"
#include "symmetric/symmetric_paths.hpp"

#include <cstddef>
#include <cstring>

namespace calvorn {
namespace {

constexpr int32_t kBlockSize = 16;

enum class Direction { kEncrypt, kDecrypt };

// Mbed TLS's own block call, one block at a time through the private buffer.
int32_t MbedTlsBlocks(mbedtls_aes_context *context, Direction direction, const uint8_t *input, uint8_t *output,
                      std::size_t blocks) noexcept {
    const int mode = direction == Direction::kEncrypt ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT;
    unsigned char block[kBlockSize];
    WipeOnExit wipeBlock(block, sizeof block);
    for (std::size_t i = 0; i < blocks; ++i) {
        std::memcpy(block, input + kBlockSize * i, kBlockSize);
        // Cannot fail once the key is set up (Mbed TLS refuses only an
        // unknown mode); checked all the same, so -1 stays the only failure.
        if (mbedtls_aes_crypt_ecb(context, mode, block, block) != 0) return kFailure;
        std::memcpy(output + kBlockSize * i, block, kBlockSize);
    }
    return kSuccess;
}

// Checks, key set-up, early return, blocks: in this order, so that a bad
// keyLen fails even when there is no data. The directions differ only in the
// key schedule and the block operation. Inlined into each export: a 16-byte
// call is mostly key schedule, and a further call level shows.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((always_inline))
#endif
inline int32_t TransformBlocks(AesPath path, bool encrypt, const uint8_t *input, int32_t inputLen, uint8_t *output,
                               const uint8_t *key, int32_t keyLen) noexcept {
    const Direction direction = encrypt ? Direction::kEncrypt : Direction::kDecrypt;
    // 1. The call's context, released on every path (mbedtls_aes_free wipes
    // the round keys). On a cache line, so that Mbed TLS 2.28's round keys
    // sit on a 16-byte boundary and the aligned loads apply.
    alignas(64) AesContext context;

    // 2. Pointers and whole blocks (negative multiples of 16 pass).
    if (input == nullptr || output == nullptr || key == nullptr || inputLen % kBlockSize != 0) {
        return kFailure;
    }

    // 3. Key set-up (Mbed TLS's tables are complete: the caller has the
    // active path). keyLen is checked here, before it becomes a bit count:
    // a value such as 2^29 + 16 would otherwise wrap to 128 bits.
    if (keyLen != 16 && keyLen != 24 && keyLen != 32) return kFailure;
    const auto keyBits = static_cast<unsigned int>(keyLen) * 8u;
    const int keyStatus = direction == Direction::kEncrypt
                              ? mbedtls_aes_setkey_enc(context.get(), key, keyBits)
                              : mbedtls_aes_setkey_dec(context.get(), key, keyBits);
    if (keyStatus != 0) return kFailure;

    // 4. Nothing to transform: 0 without writing.
    if (inputLen <= 0) return kSuccess;

    // 5. Every block, in ascending order; each input block is read
    // completely before the output block at the same offset is written, so
    // output == input and output 16 bytes before input both work.
    const std::size_t blocks = static_cast<std::size_t>(inputLen) / kBlockSize;
#if defined(CALVORN_AES_KERNELS)
    if (path != AesPath::kMbedTls) {
        const unsigned char *roundKeys = mbed::AesRoundKeys(context.get());
        const int rounds = mbed::AesRounds(context.get());
        (path == AesPath::kVaes ? AES_BlocksVaes : AES_BlocksAesNi)(roundKeys, rounds, !encrypt, input, output, blocks);
        return kSuccess;
    }
#endif
    (void)path;
    return MbedTlsBlocks(context.get(), direction, input, output, blocks);
}

}  // namespace

int32_t internal::AES_EcbOnPath(AesPath path, bool encrypt, const uint8_t *input, int32_t inputLen,
                                uint8_t *output, const uint8_t *key, int32_t keyLen) noexcept {
    (void)AES_ActivePath();  // for the tables
    return TransformBlocks(path, encrypt, input, inputLen, output, key, keyLen);
}

}  // namespace calvorn

using namespace calvorn;

extern "C" int32_t CALVORN_CALL AES_Encryption(const uint8_t *input, int32_t inputLen,
                                               uint8_t *output, const uint8_t *key,
                                               int32_t keyLen) {
    return TransformBlocks(AES_ActivePath(), true, input, inputLen, output, key, keyLen);
}

extern "C" int32_t CALVORN_CALL AES_Decryption(const uint8_t *input, int32_t inputLen,
                                               uint8_t *output, const uint8_t *key,
                                               int32_t keyLen) {
    return TransformBlocks(AES_ActivePath(), false, input, inputLen, output, key, keyLen);
}
