// Wipes a fixed block of the call's own (stack) storage when the scope ends:
// padding work buffers and key copies may hold plaintext or secrets.
#pragma once

#include <mbedtls/platform_util.h>

#include <cstddef>

namespace calvorn {

class WipeOnExit {
public:
    WipeOnExit(void *data, std::size_t size) noexcept : data_(data), size_(size) {}
    ~WipeOnExit() { mbedtls_platform_zeroize(data_, size_); }
    WipeOnExit(const WipeOnExit &) = delete;
    WipeOnExit &operator=(const WipeOnExit &) = delete;

private:
    void *data_;
    std::size_t size_;
};

}  // namespace calvorn
