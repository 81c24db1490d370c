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

    // YMM registers need the OS to save them: XCR0 bits 1 (SSE) and 2 (AVX).
    const bool osYmm = (ecx1 & bit_OSXSAVE) != 0 && (ecx1 & bit_AVX) != 0 && (EnabledStateMask() & 0x6) == 0x6;
    features.vaes256 = osYmm && features.aesni && (ebx7 & bit_AVX2) != 0 && (ecx7 & bit_VAES) != 0;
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
