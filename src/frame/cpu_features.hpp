// What this processor and its operating system let the library run, asked
// once per process on first use (CPUID and XGETBV), never at load time.
#pragma once

namespace calvorn {

struct CpuFeatures {
    bool aesni = false;    // AESENC/AESDEC on 128-bit registers
    bool pclmul = false;   // PCLMULQDQ
    bool vaes256 = false;  // VAES on 256-bit registers: AVX2 and VAES, YMM state enabled by the OS
    bool shaNi = false;    // SHA-1 and SHA-256 instructions (with SSSE3 and SSE4.1 for the shuffles)
};

// All false on other architectures and where the compiler offers no CPUID.
const CpuFeatures &ProcessorFeatures() noexcept;

}  // namespace calvorn
