// A thread stack the test owns: a routine runs on a thread whose whole stack
// is this mapping, and after the thread has ended the test can read every
// octet the routine's calls left there, argument areas included.
#pragma once

#include "vector_registers.hpp"

#include <pthread.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// Under valgrind the stack of an ended thread counts as unaddressable; the
// client request (a no-op outside valgrind) lets the test read it.
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define CALVORN_MAKE_READABLE(data, size) VALGRIND_MAKE_MEM_DEFINED(data, size)
#else
#define CALVORN_MAKE_READABLE(data, size) ((void)(data), (void)(size))
#endif

namespace calvorn::test {

class OwnedStack {
public:
    explicit OwnedStack(std::size_t size) : size_(size) {
        void *mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) throw std::runtime_error("mmap");
        data_ = static_cast<uint8_t *>(mapping);  // zero-filled
    }
    ~OwnedStack() { munmap(data_, size_); }
    OwnedStack(const OwnedStack &) = delete;
    OwnedStack &operator=(const OwnedStack &) = delete;

    // Runs routine() on a new thread over this stack and waits for it.
    template <typename Routine>
    void Run(Routine &routine) {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstack(&attr, data_, size_);
        pthread_t thread;
        const int created = pthread_create(&thread, &attr, &Trampoline<Routine>, &routine);
        pthread_attr_destroy(&attr);
        if (created != 0) throw std::runtime_error("pthread_create");
        pthread_join(thread, nullptr);
        CALVORN_MAKE_READABLE(data_, size_);
    }

    const uint8_t *data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    // A new thread starts with its creator's vector registers, and whatever
    // spills them on this stack would be the test's, not the measured call's:
    // the routine starts from cleared registers.
    template <typename Routine>
    static void *Trampoline(void *routine) {
        ClearVectorRegisters();
        (*static_cast<Routine *>(routine))();
        return nullptr;
    }

    uint8_t *data_ = nullptr;
    std::size_t size_;
};

}  // namespace calvorn::test
