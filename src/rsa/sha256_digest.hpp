// One SHA-256 computation fed in pieces through Mbed TLS's incremental form.
// The context lives in the call and is freed (and wiped) on every path.
#pragma once

#include "frame/mbed_handle.hpp"
#include "frame/mbedtls_compat.hpp"
#include "frame/status.hpp"
#include "rsa/block_limits.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn {

class Sha256Digest {
public:
    // Each fails with the Mbed TLS failure code.
    Status Start() noexcept { return mbed::Sha256Starts(context_.get()); }
    Status Update(const uint8_t *data, std::size_t size) noexcept {
        return mbed::Sha256Update(context_.get(), data, size);
    }
    Status Finish(uint8_t digest[kSha256Len]) noexcept { return mbed::Sha256Finish(context_.get(), digest); }

private:
    Sha256Context context_;
};

}  // namespace calvorn
