#include "frame/stack_wipe.hpp"

#include <mbedtls/platform_util.h>

namespace calvorn {

__attribute__((noinline)) void WipeStackBelow() noexcept {
    unsigned char area[kStackWipeOctets];
    mbedtls_platform_zeroize(area, sizeof area);
    __asm__ volatile("" : : "r"(area) : "memory");  // the area is in use until here
}

}  // namespace calvorn
