// The portable AES path: Mbed TLS's block call, one block at a time
// through one private buffer, wiped before returning. Mbed TLS's own AES-NI
// code leaves round keys in the XMM registers; they are cleared here. Its
// table code (processors without AES-NI) leaves the last block spilled in
// its dead frames; that stack is wiped here too.
#include "symmetric/aes_paths.hpp"

#include "frame/stack_wipe.hpp"
#include "frame/vector_registers.hpp"
#include "frame/wipe_on_exit.hpp"

#include <cstring>

namespace calvorn {

namespace {

int MbedTlsBlocks(mbedtls_aes_context *context, bool encrypt, const uint8_t *key, unsigned keyBits,
                  const uint8_t *input, uint8_t *output, std::size_t blocks) noexcept {
    const int status =
        encrypt ? mbedtls_aes_setkey_enc(context, key, keyBits) : mbedtls_aes_setkey_dec(context, key, keyBits);
    if (status != 0) return status;
    const int mode = encrypt ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT;
    unsigned char block[kAesBlock];
    WipeOnExit wipeBlock(block, sizeof block);
    for (std::size_t i = 0; i < blocks; ++i) {
        std::memcpy(block, input + kAesBlock * i, kAesBlock);
        // Cannot fail once the key is set up (Mbed TLS refuses only an
        // unknown mode); checked all the same, so -1 stays the only failure.
        if (mbedtls_aes_crypt_ecb(context, mode, block, block) != 0) return -1;
        std::memcpy(output + kAesBlock * i, block, kAesBlock);
    }
    return 0;
}

}  // namespace

int AES_MbedTls(mbedtls_aes_context *context, bool encrypt, const uint8_t *key, unsigned keyBits, const uint8_t *input,
                uint8_t *output, std::size_t blocks) noexcept {
    const int status = MbedTlsBlocks(context, encrypt, key, keyBits, input, output, blocks);
    WipeStackBelow();
    ClearVectorRegisters();
    return status;
}

}  // namespace calvorn
