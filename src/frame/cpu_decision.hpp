// The probe's decision apart from the instructions that feed it: which
// features this processor has and its OS saves the registers of, from the
// CPUID leaves and XCR0 alone, so that made-up processors can be fed to it.
// x86 only (the bit names come from the compiler's <cpuid.h>).
//
// A source answers Cpuid(leaf, subleaf) and Xcr0(). The decision reads no
// leaf above the maximum leaf 0 reports (a processor then answers with some
// other leaf's data), and asks for XCR0 only once leaf 1 has said OSXSAVE:
// XGETBV faults where the OS has not enabled it.
#pragma once

#include "frame/cpu_features.hpp"

#include <cpuid.h>

namespace calvorn {

struct CpuidLeaf {
    unsigned eax, ebx, ecx, edx;
};

// XCR0, the state components the OS saves (Intel SDM Vol. 1 §13.1): YMM
// needs SSE and AVX state; ZMM and the opmask registers need all three of
// opmask, the upper halves of ZMM0-15 and ZMM16-31 besides.
constexpr unsigned long long kXcr0YmmState = (1u << 1) | (1u << 2);
constexpr unsigned long long kXcr0ZmmState = (1u << 5) | (1u << 6) | (1u << 7);

template <typename Source>
CpuFeatures DecideCpuFeatures(const Source &source) noexcept {
    CpuFeatures f;
    const unsigned maxLeaf = source.Cpuid(0, 0).eax;  // at least 1 on every x86-64
    const unsigned ecx1 = source.Cpuid(1, 0).ecx;
    const auto has1 = [ecx1](unsigned bit) { return (ecx1 & bit) != 0; };
    f.aesni = has1(bit_AES);
    f.pclmul = has1(bit_PCLMUL);
    if (maxLeaf < 7) return f;

    const CpuidLeaf leaf7 = source.Cpuid(7, 0);
    const auto has7b = [&leaf7](unsigned bit) { return (leaf7.ebx & bit) != 0; };
    const auto has7c = [&leaf7](unsigned bit) { return (leaf7.ecx & bit) != 0; };
    // The SHA kernels shuffle with SSSE3 and SSE4.1 instructions.
    f.shaNi = has7b(bit_SHA) && has1(bit_SSSE3) && has1(bit_SSE4_1);
    f.bmi2 = has7b(bit_BMI2);
    f.adx = has7b(bit_ADX);

    const bool osXsave = has1(bit_OSXSAVE);
    const unsigned long long xcr0 = osXsave ? source.Xcr0() : 0;
    const bool osYmm = osXsave && has1(bit_AVX) && (xcr0 & kXcr0YmmState) == kXcr0YmmState;
    const bool osZmm = osYmm && (xcr0 & kXcr0ZmmState) == kXcr0ZmmState;
    f.avx2 = osYmm && has7b(bit_AVX2);
    f.vaes256 = f.avx2 && f.aesni && has7c(bit_VAES);
    f.vpclmul256 = f.avx2 && f.pclmul && has7c(bit_VPCLMULQDQ);
    f.avx512 = osZmm && f.avx2 && has7b(bit_AVX512F) && has7b(bit_AVX512BW) && has7b(bit_AVX512VL);
    f.vpclmul512 = f.avx512 && f.vpclmul256;
    f.ifma = f.avx512 && has7b(bit_AVX512IFMA);
    return f;
}

}  // namespace calvorn
