// AES-ECB through the exports, for the symmetric tests; OpenSSL's AES-ECB
// (PeerAesEcb) is in openssl_peer.hpp.
#pragma once

#include "bytes.hpp"
#include "calvorn.h"
#include "openssl_peer.hpp"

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

}  // namespace calvorn::test
