/*
 * Applies the feature decision to the real processor and keeps the result for the whole process.
 * Each ProcessorFeatures call passes the once flag before touching the record, so the reference it
 * returns leads to finished values.
 */
#include "frame/cpu_features.hpp"

#include "frame/run_once.hpp"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CALVORN_CPUID 1
#include "frame/cpu_decision.hpp"
#endif

namespace calvorn {
namespace {

OnceFlag featuresOnce = CALVORN_ONCE_INIT;
CpuFeatures features;  // written once, under featuresOnce

#if defined(CALVORN_CPUID)
// The processor itself as the decision's source.
struct ThisProcessor {
    CpuidLeaf Cpuid(unsigned leaf, unsigned subleaf) const noexcept {
        CpuidLeaf r{};
        __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
        return r;
    }
    unsigned long long Xcr0() const noexcept {
        unsigned low = 0, high = 0;
        // ECX 0 selects XCR0, which comes back in EDX:EAX, hence the two halves joined below.
        __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        return (static_cast<unsigned long long>(high) << 32) | low;
    }
};

void Probe() {
    const ThisProcessor processor;
    features = DecideCpuFeatures(processor);
}
#else
// The record keeps its defaults, all false.
void Probe() {}
#endif

}  // namespace

const CpuFeatures &ProcessorFeatures() noexcept {
    RunOnce(featuresOnce, Probe);
    return features;
}

}  // namespace calvorn
