// Byte buffers that wipe their contents when released: keys, passwords and
// plaintexts pass through the same buffers as everything else.
#pragma once

#include <mbedtls/platform_util.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace calvorn::tool {

template <typename T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() noexcept = default;
    template <typename U>
    WipingAllocator(const WipingAllocator<U> &) noexcept {}

    T *allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
    void deallocate(T *data, std::size_t count) noexcept {
        mbedtls_platform_zeroize(data, count * sizeof(T));
        std::allocator<T>().deallocate(data, count);
    }
    template <typename U>
    bool operator==(const WipingAllocator<U> &) const noexcept {
        return true;
    }
    template <typename U>
    bool operator!=(const WipingAllocator<U> &) const noexcept {
        return false;
    }
};

using Bytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

}  // namespace calvorn::tool
