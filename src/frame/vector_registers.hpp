// Clearing the vector registers that held keys, blocks, message state or
// the secrets of an RSA call, so that nothing of them reaches memory at the
// host's next signal or lazily bound call. The registers are declared
// clobbered: the compiler keeps nothing in them across the clearing, and on
// Win64 it saves and restores the callee-saved XMM6-15 around the clearing
// function, so those come back as the caller left them.
//
// Kernels use Leave* as they return (and the AVX variants enter with
// VZEROUPPER: a caller that left the upper halves dirty would otherwise slow
// every legacy-SSE instruction of the kernel and of the Mbed TLS code it
// calls). The RSA exports clear what the compiler may have moved through
// the registers with VectorRegistersClearedOnExit.
#pragma once

#include "frame/processor_path.hpp"

#if defined(CALVORN_X86_64_KERNELS)

#define CALVORN_XMM0_15_CLOBBERS                                                                               \
    "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", \
        "xmm13", "xmm14", "xmm15", "memory"

namespace calvorn {

// SSE kernels: XMM0-15 set to zero without any VEX instruction.
__attribute__((always_inline, target("sse2"))) inline void LeaveSse() noexcept {
    __asm__ volatile(
        "pxor %%xmm0, %%xmm0\n\tpxor %%xmm1, %%xmm1\n\tpxor %%xmm2, %%xmm2\n\tpxor %%xmm3, %%xmm3\n\t"
        "pxor %%xmm4, %%xmm4\n\tpxor %%xmm5, %%xmm5\n\tpxor %%xmm6, %%xmm6\n\tpxor %%xmm7, %%xmm7\n\t"
        "pxor %%xmm8, %%xmm8\n\tpxor %%xmm9, %%xmm9\n\tpxor %%xmm10, %%xmm10\n\tpxor %%xmm11, %%xmm11\n\t"
        "pxor %%xmm12, %%xmm12\n\tpxor %%xmm13, %%xmm13\n\tpxor %%xmm14, %%xmm14\n\tpxor %%xmm15, %%xmm15" ::
            : CALVORN_XMM0_15_CLOBBERS);
}

// AVX kernels: the caller's dirty upper state dropped on entry, all of
// YMM0-15 (ZMM0-15 where they exist) zeroed on the way out.
__attribute__((always_inline, target("avx"))) inline void EnterAvx() noexcept {
    __asm__ volatile("vzeroupper" ::: CALVORN_XMM0_15_CLOBBERS);
}
__attribute__((always_inline, target("avx"))) inline void LeaveAvx() noexcept {
    __asm__ volatile("vzeroall" ::: CALVORN_XMM0_15_CLOBBERS);
}

// AVX-512 kernels also use ZMM16-31, which VZEROALL leaves alone; LeaveAvx
// then clears ZMM0-15.
__attribute__((always_inline, target("avx512f"))) inline void LeaveAvx512() noexcept {
    __asm__ volatile(
        "vpxord %%zmm16, %%zmm16, %%zmm16\n\tvpxord %%zmm17, %%zmm17, %%zmm17\n\t"
        "vpxord %%zmm18, %%zmm18, %%zmm18\n\tvpxord %%zmm19, %%zmm19, %%zmm19\n\t"
        "vpxord %%zmm20, %%zmm20, %%zmm20\n\tvpxord %%zmm21, %%zmm21, %%zmm21\n\t"
        "vpxord %%zmm22, %%zmm22, %%zmm22\n\tvpxord %%zmm23, %%zmm23, %%zmm23\n\t"
        "vpxord %%zmm24, %%zmm24, %%zmm24\n\tvpxord %%zmm25, %%zmm25, %%zmm25\n\t"
        "vpxord %%zmm26, %%zmm26, %%zmm26\n\tvpxord %%zmm27, %%zmm27, %%zmm27\n\t"
        "vpxord %%zmm28, %%zmm28, %%zmm28\n\tvpxord %%zmm29, %%zmm29, %%zmm29\n\t"
        "vpxord %%zmm30, %%zmm30, %%zmm30\n\tvpxord %%zmm31, %%zmm31, %%zmm31" ::
            : "xmm16", "xmm17", "xmm18", "xmm19", "xmm20", "xmm21", "xmm22", "xmm23", "xmm24", "xmm25", "xmm26",
              "xmm27", "xmm28", "xmm29", "xmm30", "xmm31", CALVORN_XMM0_15_CLOBBERS);
}

}  // namespace calvorn

#endif

namespace calvorn {

// What an export clears on its way out: XMM0-15 on x86-64 (System V and
// Win64 alike, see above), XMM0-7 on 32-bit x86 with SSE2.
inline void ClearVectorRegisters() noexcept {
#if defined(CALVORN_X86_64_KERNELS)
    LeaveSse();
#elif defined(__GNUC__) && defined(__i386__) && defined(__SSE2__)
    __asm__ __volatile__(
        "pxor %%xmm0, %%xmm0\n\tpxor %%xmm1, %%xmm1\n\tpxor %%xmm2, %%xmm2\n\tpxor %%xmm3, %%xmm3\n\t"
        "pxor %%xmm4, %%xmm4\n\tpxor %%xmm5, %%xmm5\n\tpxor %%xmm6, %%xmm6\n\tpxor %%xmm7, %%xmm7" ::
            : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "memory");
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
