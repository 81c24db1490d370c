// The one place a value computed from secrets becomes public: a check's
// verdict, a length the caller is told, the finished result. In builds made
// for the constant-time proof (CALVORN_CT_PROBES) it tells Valgrind's
// memcheck that the bytes are now defined, so every branch or address that
// follows may depend on them; everywhere else it does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(CALVORN_CT_PROBES)
#include <valgrind/memcheck.h>
#endif

namespace calvorn {

inline void Declassify(const void *data, std::size_t size) noexcept {
#if defined(CALVORN_CT_PROBES)
    (void)VALGRIND_MAKE_MEM_DEFINED(data, size);
#else
    (void)data;
    (void)size;
#endif
}

// The value, declassified (its address taken, it passes through memory).
template <typename T>
inline T Declassified(T value) noexcept {
    Declassify(&value, sizeof value);
    return value;
}

// A verdict given as an all-ones or zero mask, as a bool.
inline bool DeclassifiedMask(std::uint64_t mask) noexcept {
    return Declassified(mask) != 0;
}

}  // namespace calvorn
