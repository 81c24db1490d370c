// One SHA-256 computation fed in pieces through Mbed TLS's incremental form.
// The context lives in the call and is freed (and wiped) on every path.
#pragma once

#include "frame/mbedtls_compat.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn {

constexpr int32_t kSha256Len = 32;

class Sha256Digest {
public:
    Sha256Digest() noexcept { mbedtls_sha256_init(&context_); }
    ~Sha256Digest() { mbedtls_sha256_free(&context_); }
    Sha256Digest(const Sha256Digest &) = delete;
    Sha256Digest &operator=(const Sha256Digest &) = delete;

    // Each returns 0 or the Mbed TLS failure code.
    int Start() noexcept { return mbed::Sha256Starts(&context_); }
    int Update(const uint8_t *data, std::size_t size) noexcept {
        return mbed::Sha256Update(&context_, data, size);
    }
    int Finish(uint8_t digest[kSha256Len]) noexcept { return mbed::Sha256Finish(&context_, digest); }

private:
    mbedtls_sha256_context context_;
};

}  // namespace calvorn
