// A zero-filled work buffer from the C allocator, wiped and released when it
// goes out of scope. Padding work buffers may hold plaintext, so they are
// cleared before they return to the heap.
#pragma once

#include <mbedtls/platform_util.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace calvorn {

class WorkBuffer {
public:
    explicit WorkBuffer(std::size_t size) noexcept
        : data_(static_cast<uint8_t *>(std::calloc(size, 1))), size_(data_ ? size : 0) {}
    ~WorkBuffer() {
        if (data_ != nullptr) {
            mbedtls_platform_zeroize(data_, size_);
            std::free(data_);
        }
    }
    WorkBuffer(const WorkBuffer &) = delete;
    WorkBuffer &operator=(const WorkBuffer &) = delete;

    // False when the allocator refused.
    explicit operator bool() const noexcept { return data_ != nullptr; }
    uint8_t *data() noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }

private:
    uint8_t *data_;
    std::size_t size_;
};

// Wipes a fixed block of the call's own (stack) storage when the scope ends.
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
