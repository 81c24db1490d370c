// Clears the vector registers a call may have left secrets in (the compiler
// moves and zeroes memory through them), before an export returns. Only the
// registers the calling convention lets a callee change: all XMM registers
// on x86-64 System V, XMM0-5 on Win64 (XMM6-15 are the caller's, restored by
// each function that used them), XMM0-7 on 32-bit x86 with SSE2. The
// library's own code writes no upper YMM or ZMM halves outside the AES
// kernels, which clear their own.
#pragma once

namespace calvorn {

inline void ClearVectorRegisters() noexcept {
#if defined(__GNUC__) && defined(__x86_64__) && defined(_WIN64)
    __asm__ __volatile__(
        "pxor %%xmm0, %%xmm0\n\tpxor %%xmm1, %%xmm1\n\tpxor %%xmm2, %%xmm2\n\t"
        "pxor %%xmm3, %%xmm3\n\tpxor %%xmm4, %%xmm4\n\tpxor %%xmm5, %%xmm5" ::
            : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5");
#elif defined(__GNUC__) && defined(__x86_64__)
    __asm__ __volatile__(
        "pxor %%xmm0, %%xmm0\n\tpxor %%xmm1, %%xmm1\n\tpxor %%xmm2, %%xmm2\n\tpxor %%xmm3, %%xmm3\n\t"
        "pxor %%xmm4, %%xmm4\n\tpxor %%xmm5, %%xmm5\n\tpxor %%xmm6, %%xmm6\n\tpxor %%xmm7, %%xmm7\n\t"
        "pxor %%xmm8, %%xmm8\n\tpxor %%xmm9, %%xmm9\n\tpxor %%xmm10, %%xmm10\n\tpxor %%xmm11, %%xmm11\n\t"
        "pxor %%xmm12, %%xmm12\n\tpxor %%xmm13, %%xmm13\n\tpxor %%xmm14, %%xmm14\n\tpxor %%xmm15, %%xmm15" ::
            : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12",
              "xmm13", "xmm14", "xmm15");
#elif defined(__GNUC__) && defined(__i386__) && defined(__SSE2__)
    __asm__ __volatile__(
        "pxor %%xmm0, %%xmm0\n\tpxor %%xmm1, %%xmm1\n\tpxor %%xmm2, %%xmm2\n\tpxor %%xmm3, %%xmm3\n\t"
        "pxor %%xmm4, %%xmm4\n\tpxor %%xmm5, %%xmm5\n\tpxor %%xmm6, %%xmm6\n\tpxor %%xmm7, %%xmm7" ::
            : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
#endif
}

// Clears them when the scope ends: declared first in an export, it runs
// after every other local's destructor (the wipes among them).
class VectorRegistersClearedOnExit {
public:
    VectorRegistersClearedOnExit() noexcept = default;
    ~VectorRegistersClearedOnExit() { ClearVectorRegisters(); }
    VectorRegistersClearedOnExit(const VectorRegistersClearedOnExit &) = delete;
    VectorRegistersClearedOnExit &operator=(const VectorRegistersClearedOnExit &) = delete;
};

}  // namespace calvorn
