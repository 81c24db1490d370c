// A thread stack the test owns: a routine runs on a thread whose whole stack
// is this mapping, and after the thread has ended the test can read every
// octet the routine's calls left there, argument areas included.
#pragma once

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
    template <typename Routine>
    static void *Trampoline(void *routine) {
        ClearVectorRegisters();
        (*static_cast<Routine *>(routine))();
        return nullptr;
    }

    // A new thread starts with its creator's vector registers, and glibc's
    // string routines leave data there (in zmm16-31 on AVX-512 machines);
    // whatever spills them on this stack would then be the test's, not the
    // measured call's. The routine starts from cleared registers.
    static void ClearVectorRegisters() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        if (__builtin_cpu_supports("avx512f")) {
            __asm__ volatile(
                "vpxord %%zmm16, %%zmm16, %%zmm16\n\tvpxord %%zmm17, %%zmm17, %%zmm17\n\t"
                "vpxord %%zmm18, %%zmm18, %%zmm18\n\tvpxord %%zmm19, %%zmm19, %%zmm19\n\t"
                "vpxord %%zmm20, %%zmm20, %%zmm20\n\tvpxord %%zmm21, %%zmm21, %%zmm21\n\t"
                "vpxord %%zmm22, %%zmm22, %%zmm22\n\tvpxord %%zmm23, %%zmm23, %%zmm23\n\t"
                "vpxord %%zmm24, %%zmm24, %%zmm24\n\tvpxord %%zmm25, %%zmm25, %%zmm25\n\t"
                "vpxord %%zmm26, %%zmm26, %%zmm26\n\tvpxord %%zmm27, %%zmm27, %%zmm27\n\t"
                "vpxord %%zmm28, %%zmm28, %%zmm28\n\tvpxord %%zmm29, %%zmm29, %%zmm29\n\t"
                "vpxord %%zmm30, %%zmm30, %%zmm30\n\tvpxord %%zmm31, %%zmm31, %%zmm31\n\t"
                "vpxord %%zmm0, %%zmm0, %%zmm0\n\t" ::: "memory");
        }
        if (__builtin_cpu_supports("avx")) {
            __asm__ volatile("vzeroall" ::: "memory");
        } else {
            __asm__ volatile(
                "pxor %%xmm0, %%xmm0\n\tpxor %%xmm1, %%xmm1\n\tpxor %%xmm2, %%xmm2\n\tpxor %%xmm3, %%xmm3\n\t"
                "pxor %%xmm4, %%xmm4\n\tpxor %%xmm5, %%xmm5\n\tpxor %%xmm6, %%xmm6\n\tpxor %%xmm7, %%xmm7\n\t"
                "pxor %%xmm8, %%xmm8\n\tpxor %%xmm9, %%xmm9\n\tpxor %%xmm10, %%xmm10\n\t"
                "pxor %%xmm11, %%xmm11\n\tpxor %%xmm12, %%xmm12\n\tpxor %%xmm13, %%xmm13\n\t"
                "pxor %%xmm14, %%xmm14\n\tpxor %%xmm15, %%xmm15" ::: "memory");
        }
#endif
    }

    uint8_t *data_ = nullptr;
    std::size_t size_;
};

}  // namespace calvorn::test
