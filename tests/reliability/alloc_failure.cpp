// Replacement allocator of the allocation-failure tests. The real allocator
// (the C library's, or a sanitizer's or valgrind's replacement of it) is
// found with dlsym(RTLD_NEXT); until it is known, a small static arena
// serves the dynamic linker's own requests.
#include "alloc_failure.hpp"

#include <dlfcn.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

using MallocFn = void *(*)(std::size_t);
using CallocFn = void *(*)(std::size_t, std::size_t);
using ReallocFn = void *(*)(void *, std::size_t);
using FreeFn = void (*)(void *);

MallocFn realMalloc = nullptr;
CallocFn realCalloc = nullptr;
ReallocFn realRealloc = nullptr;
FreeFn realFree = nullptr;
bool resolving = false;

// Serves allocations made while dlsym itself runs; never released.
alignas(std::max_align_t) unsigned char arena[8192];
std::size_t arenaUsed = 0;

bool InArena(const void *p) {
    const auto *b = static_cast<const unsigned char *>(p);
    return b >= arena && b < arena + sizeof arena;
}

void *ArenaAllocate(std::size_t size) {
    const std::size_t align = alignof(std::max_align_t);
    const std::size_t rounded = (size + align - 1) / align * align;
    if (rounded > sizeof arena - arenaUsed) return nullptr;
    void *p = arena + arenaUsed;
    arenaUsed += rounded;
    return p;  // static storage: already zero
}

void Resolve() {
    if (realFree != nullptr || resolving) return;
    resolving = true;
    realMalloc = reinterpret_cast<MallocFn>(dlsym(RTLD_NEXT, "malloc"));
    realCalloc = reinterpret_cast<CallocFn>(dlsym(RTLD_NEXT, "calloc"));
    realRealloc = reinterpret_cast<ReallocFn>(dlsym(RTLD_NEXT, "realloc"));
    realFree = reinterpret_cast<FreeFn>(dlsym(RTLD_NEXT, "free"));
    resolving = false;
}

// Per thread, so that no other thread's allocations are counted or refused.
thread_local bool armed = false;
thread_local std::size_t failAt = 0;  // 0: never
thread_local std::size_t attempts = 0;
thread_local calvorn::test::alloc::Tally tally;

}  // namespace

// A place for a debugger's breakpoint: runs at every refused allocation.
extern "C" __attribute__((noinline)) void calvorn_test_alloc_refused() {
    __asm__ volatile("");
}

namespace {

// True when this allocation attempt is the one to refuse.
bool Refuse() {
    if (!armed) return false;
    ++attempts;
    if (failAt != 0 && attempts == failAt) {
        tally.injected = true;
        calvorn_test_alloc_refused();
        errno = ENOMEM;
        return true;
    }
    return false;
}

void CountAllocation(const void *p) {
    if (armed && p != nullptr) ++tally.allocations;
}
void CountRelease(const void *p) {
    if (armed && p != nullptr) ++tally.releases;
}

}  // namespace

namespace calvorn::test::alloc {

void FailNth(std::size_t k) noexcept {
    Resolve();
    tally = Tally{};
    attempts = 0;
    failAt = k;
    armed = true;
}

Tally Disarm() noexcept {
    armed = false;
    failAt = 0;
    return tally;
}

}  // namespace calvorn::test::alloc

extern "C" {

void *malloc(std::size_t size) noexcept {
    Resolve();
    if (realMalloc == nullptr) return ArenaAllocate(size);
    if (Refuse()) return nullptr;
    void *p = realMalloc(size);
    CountAllocation(p);
    return p;
}

void *calloc(std::size_t count, std::size_t size) noexcept {
    Resolve();
    if (realCalloc == nullptr) {
        if (size != 0 && count > SIZE_MAX / size) return nullptr;
        return ArenaAllocate(count * size);
    }
    if (Refuse()) return nullptr;
    void *p = realCalloc(count, size);
    CountAllocation(p);
    return p;
}

void *realloc(void *old, std::size_t size) noexcept {
    Resolve();
    if (old != nullptr && InArena(old)) {
        // Moves an arena block to the real heap (its size is unknown, so
        // copy what can be copied safely: at most the rest of the arena).
        void *p = malloc(size);
        if (p != nullptr) {
            const auto available = static_cast<std::size_t>(arena + sizeof arena - static_cast<unsigned char *>(old));
            std::memcpy(p, old, size < available ? size : available);
        }
        return p;
    }
    if (realRealloc == nullptr) return ArenaAllocate(size);
    if (old == nullptr) return malloc(size);
    if (size == 0) {
        free(old);
        return nullptr;
    }
    if (Refuse()) return nullptr;
    return realRealloc(old, size);  // one block replaces another: no change in the tally
}

void free(void *p) noexcept {
    if (p == nullptr || InArena(p)) return;
    Resolve();
    CountRelease(p);
    realFree(p);
}

}  // extern "C"

// operator new goes through malloc here, also under AddressSanitizer (whose
// runtime would otherwise serve it without calling malloc).
void *operator new(std::size_t size) {
    void *p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void *operator new[](std::size_t size) {
    return operator new(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete[](void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
    std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
    std::free(p);
}
