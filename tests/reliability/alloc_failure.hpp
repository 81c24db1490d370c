// Allocation-failure injection for tests. The test binary that links
// alloc_failure.cpp replaces malloc, calloc, realloc, free and the global
// operator new/delete; everything in the process, the library's objects and
// Mbed TLS included, allocates through them. While armed, the k-th
// allocation made by the arming thread fails (a null pointer, or
// std::bad_alloc from operator new); every other allocation succeeds.
#pragma once

#include <cstddef>

namespace calvorn::test::alloc {

struct Tally {
    std::size_t allocations = 0;  // successful allocations while armed
    std::size_t releases = 0;     // non-null pointers released while armed
    bool injected = false;        // the k-th allocation was reached and refused
    long Outstanding() const { return static_cast<long>(allocations) - static_cast<long>(releases); }
};

// Arms the calling thread: its k-th allocation from now on (k >= 1) fails.
// k = 0 only counts.
void FailNth(std::size_t k) noexcept;

// Disarms and reports what happened since FailNth.
Tally Disarm() noexcept;

}  // namespace calvorn::test::alloc
