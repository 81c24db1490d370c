#include "frame/cpu_features.hpp"

#include "frame/run_once.hpp"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CALVORN_CPUID 1
#include <cpuid.h>
#endif

namespace calvorn {
namespace {

OnceFlag featuresOnce = CALVORN_ONCE_INIT;
CpuFeatures features;  // written once, under featuresOnce

#if defined(CALVORN_CPUID)
// XCR0 through XGETBV, only once CPUID has said OSXSAVE (else it faults).
unsigned long long EnabledStateMask() {
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<unsigned long long>(high) << 32) | low;
}

void Probe() {
    unsigned eax = 0, ebx = 0, ecx1 = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx1, &edx) == 0) return;
    const bool ssse3 = (ecx1 & bit_SSSE3) != 0, sse41 = (ecx1 & bit_SSE4_1) != 0;
    features.aesni = (ecx1 & bit_AES) != 0;
    features.pclmul = (ecx1 & bit_PCLMUL) != 0;

    unsigned ebx7 = 0, ecx7 = 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx7, &ecx7, &edx) == 0) return;
    features.shaNi = (ebx7 & bit_SHA) != 0 && ssse3 && sse41;
    features.bmi2 = (ebx7 & bit_BMI2) != 0;
    features.adx = (ebx7 & bit_ADX) != 0;

    // Wide registers need the OS to save them: XCR0 bits 1 (SSE) and 2 (AVX)
    // for YMM; 5, 6 and 7 (opmask, upper ZMM0-15, ZMM16-31) for AVX-512.
    const bool osXsave = (ecx1 & bit_OSXSAVE) != 0;
    const unsigned long long xcr0 = osXsave ? EnabledStateMask() : 0;
    const bool osYmm = osXsave && (ecx1 & bit_AVX) != 0 && (xcr0 & 0x6) == 0x6;
    const bool osZmm = osYmm && (xcr0 & 0xe0) == 0xe0;
    features.avx2 = osYmm && (ebx7 & bit_AVX2) != 0;
    features.vaes256 = features.avx2 && features.aesni && (ecx7 & bit_VAES) != 0;
    features.vpclmul256 = features.avx2 && features.pclmul && (ecx7 & bit_VPCLMULQDQ) != 0;
    features.avx512 = osZmm && features.avx2 && (ebx7 & bit_AVX512F) != 0 && (ebx7 & bit_AVX512BW) != 0 &&
                      (ebx7 & bit_AVX512VL) != 0;
    features.vpclmul512 = features.avx512 && features.vpclmul256;
    features.ifma = features.avx512 && (ebx7 & bit_AVX512IFMA) != 0;
}
#else
void Probe() {}
#endif

}  // namespace

const CpuFeatures &ProcessorFeatures() noexcept {
    RunOnce(featuresOnce, Probe);
    return features;
}

}  // namespace calvorn
