// A value the optimiser may not see through: it keeps mask arithmetic from
// being turned back into branches, and a pointer from being treated as the
// same one again (so that what it points at is not hoisted into registers
// that would later spill to stack nobody wipes).
#pragma once

namespace calvorn {

template <typename T>
inline T Opaque(T value) noexcept {
#if defined(__GNUC__)
    __asm__("" : "+r"(value));
#endif
    return value;
}

}  // namespace calvorn
