// What this processor and its operating system let the library run, asked
// once per process on first use (CPUID and XGETBV), never at load time;
// decided from their answers by frame/cpu_decision.hpp.
#pragma once

namespace calvorn {

struct CpuFeatures {
    bool aesni = false;       // AESENC/AESDEC on 128-bit registers
    bool pclmul = false;      // PCLMULQDQ
    bool avx2 = false;        // AVX2, YMM state enabled by the OS
    bool vaes256 = false;     // VAES on 256-bit registers: AVX2 and VAES, YMM state enabled by the OS
    bool vpclmul256 = false;  // VPCLMULQDQ on 256-bit registers: AVX2 and VPCLMULQDQ, YMM state enabled
    bool avx512 = false;      // AVX-512 F, BW and VL, ZMM and opmask state enabled by the OS
    bool vpclmul512 = false;  // VPCLMULQDQ on 512-bit registers: avx512 and VPCLMULQDQ
    bool ifma = false;        // AVX-512 IFMA (52-bit multiply-add): avx512 and IFMA
    bool shaNi = false;       // SHA-1 and SHA-256 instructions (with SSSE3 and SSE4.1 for the shuffles)
    bool bmi2 = false;        // MULX (and SHLX, RORX)
    bool adx = false;         // ADCX/ADOX
};

// All false on other architectures and where the compiler offers no CPUID.
const CpuFeatures &ProcessorFeatures() noexcept;

}  // namespace calvorn
