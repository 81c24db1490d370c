// AES-ECB through the exports and through OpenSSL's EVP (padding off), for
// the symmetric tests.
#pragma once

#include "bytes.hpp"
#include "calvorn.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace calvorn::test {

using AesExport = int32_t (*)(const uint8_t *, int32_t, uint8_t *, const uint8_t *, int32_t);

// Runs an export over separate buffers; throws unless it returns 0.
inline Bytes LibraryAes(AesExport aes, const Bytes &input, const Bytes &key) {
    Bytes output(input.size(), 0xA5);
    if (aes(input.data(), static_cast<int32_t>(input.size()), output.data(), key.data(),
            static_cast<int32_t>(key.size())) != 0) {
        throw std::runtime_error("AES export refused a valid call");
    }
    return output;
}

inline Bytes PeerAesEcb(bool encrypt, const Bytes &key, const Bytes &input) {
    const EVP_CIPHER *cipher = key.size() == 16   ? EVP_aes_128_ecb()
                               : key.size() == 24 ? EVP_aes_192_ecb()
                                                  : EVP_aes_256_ecb();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                         EVP_CIPHER_CTX_free);
    Bytes output(input.size() + 16);
    int len = 0, finalLen = 0;
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_CipherUpdate(ctx.get(), output.data(), &len, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), output.data() + len, &finalLen) != 1) {
        throw std::runtime_error("OpenSSL AES-ECB");
    }
    output.resize(static_cast<std::size_t>(len + finalLen));
    return output;
}

}  // namespace calvorn::test
