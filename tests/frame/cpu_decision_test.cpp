// The probe's decision fed made-up processors: CPUID and XCR0 as a processor
// and its OS may present them, and the features the library may use there
// (Intel SDM Vol. 1 §13.1 and §14.3 for the OS's state, Vol. 2A for the CPUID
// bits). The made-up processor refuses what a real one would fault on or
// answer falsely: XGETBV with OSXSAVE clear, a leaf above the maximum.
#include "cpu_feature_names.hpp"

#include "frame/cpu_decision.hpp"

#include <gtest/gtest.h>

#include <string>

namespace calvorn::test {
namespace {

// Leaf 1 EDX of every x86-64 processor; SSE is bit 25, where ECX has AES-NI.
constexpr unsigned kX8664Edx = bit_CMPXCHG8B | bit_CMOV | bit_MMX | bit_FXSAVE | bit_SSE | bit_SSE2;
// Leaf 1 ECX.
constexpr unsigned kSse42 = bit_SSE3 | bit_SSSE3 | bit_SSE4_1 | bit_SSE4_2 | bit_POPCNT;
constexpr unsigned kAesClmul = bit_AES | bit_PCLMUL;
constexpr unsigned kAvxEnabled = bit_XSAVE | bit_OSXSAVE | bit_AVX;
// Leaf 7 EBX. Fast REP MOVSB is bit 9, where ECX has VAES.
constexpr unsigned kErms = 1u << 9;
constexpr unsigned kHaswell7 = bit_FSGSBASE | bit_BMI | bit_AVX2 | bit_BMI2 | kErms;
constexpr unsigned kAvx512 = bit_AVX512F | bit_AVX512DQ | bit_AVX512CD | bit_AVX512BW | bit_AVX512VL;
// Leaf 7 ECX.
constexpr unsigned kVaesClmul = bit_VAES | bit_VPCLMULQDQ;
// XCR0: x87 and SSE (bit 0, 1); AVX (2); opmask, ZMM0-15 upper halves,
// ZMM16-31 (5, 6, 7); PKRU (9), which Linux enables where it exists.
constexpr unsigned long long kXcr0Sse = 0x3, kXcr0Ymm = 0x7, kXcr0Zmm = 0xe7, kXcr0Pkru = 0x200;

struct Processor {
    const char *what;
    unsigned maxLeaf, ecx1, ebx7, ecx7;
    unsigned long long xcr0;
    const char *expected;  // CpuFeatures member names
};

const Processor kProcessors[] = {
    {"x86-64 baseline (qemu64)", 13, bit_SSE3, 0, 0, 0, ""},
    {"AES-NI and PCLMULQDQ, no AVX (Westmere)", 11, kSse42 | kAesClmul, 0, 0, 0, "aesni,pclmul"},
    {"maximum leaf 6: leaf 7 is not asked", 6, kSse42 | kAesClmul | kAvxEnabled, ~0u, ~0u, kXcr0Zmm, "aesni,pclmul"},
    {"AVX and AVX2 with OSXSAVE clear: XGETBV is not run", 13, kSse42 | kAesClmul | bit_XSAVE | bit_AVX,
     kHaswell7 | bit_ADX, kVaesClmul, kXcr0Ymm, "aesni,pclmul,bmi2,adx"},
    {"VAES and VPCLMULQDQ, YMM state not saved by the OS", 13, kSse42 | kAesClmul | kAvxEnabled, kHaswell7 | bit_ADX,
     kVaesClmul, kXcr0Sse, "aesni,pclmul,bmi2,adx"},
    {"AVX without AVX2 (Sandy Bridge)", 13, kSse42 | kAesClmul | kAvxEnabled, 0, 0, kXcr0Ymm, "aesni,pclmul"},
    {"AVX2 and VAES with AVX masked in leaf 1 (a hypervisor's mask)", 13, kSse42 | kAesClmul | bit_XSAVE | bit_OSXSAVE,
     kHaswell7 | bit_ADX, kVaesClmul, kXcr0Ymm, "aesni,pclmul,bmi2,adx"},
    {"AVX2 without VAES, BMI2 without ADX (Haswell)", 13, kSse42 | kAesClmul | kAvxEnabled, kHaswell7, 0, kXcr0Ymm,
     "aesni,pclmul,avx2,bmi2"},
    {"VAES and VPCLMULQDQ on 256 bits, SHA-NI (Zen 3)", 16, kSse42 | kAesClmul | kAvxEnabled,
     kHaswell7 | bit_ADX | bit_SHA, kVaesClmul, kXcr0Ymm | kXcr0Pkru,
     "aesni,pclmul,avx2,vaes256,vpclmul256,shaNi,bmi2,adx"},
    {"SHA-NI without AVX (Goldmont)", 21, kSse42 | kAesClmul, bit_SHA, 0, 0, "aesni,pclmul,shaNi"},
    {"SHA-NI without SSE4.1", 21, bit_SSE3 | bit_SSSE3 | kAesClmul, bit_SHA, 0, 0, "aesni,pclmul"},
    {"SHA-NI without SSSE3", 21, bit_SSE3 | bit_SSE4_1 | kAesClmul, bit_SHA, 0, 0, "aesni,pclmul"},
    {"AVX-512 without IFMA or VPCLMULQDQ (Skylake-SP)", 22, kSse42 | kAesClmul | kAvxEnabled,
     kHaswell7 | bit_ADX | kAvx512, 0, kXcr0Zmm | kXcr0Pkru, "aesni,pclmul,avx2,avx512,bmi2,adx"},
    {"AVX-512 F and CD only", 13, kSse42 | kAesClmul | kAvxEnabled, kHaswell7 | bit_ADX | bit_AVX512F | bit_AVX512CD, 0,
     kXcr0Zmm, "aesni,pclmul,avx2,bmi2,adx"},
    {"AVX-512 F and BW without VL", 13, kSse42 | kAesClmul | kAvxEnabled,
     kHaswell7 | bit_ADX | bit_AVX512F | bit_AVX512BW, 0, kXcr0Zmm, "aesni,pclmul,avx2,bmi2,adx"},
    {"AVX-512 F and VL without BW (a hypervisor's mask)", 13, kSse42 | kAesClmul | kAvxEnabled,
     kHaswell7 | bit_ADX | bit_AVX512F | bit_AVX512VL, 0, kXcr0Zmm, "aesni,pclmul,avx2,bmi2,adx"},
    {"AVX-512 with IFMA, VAES, VPCLMULQDQ, SHA-NI (Ice Lake)", 27, kSse42 | kAesClmul | kAvxEnabled,
     kHaswell7 | bit_ADX | kAvx512 | bit_AVX512IFMA | bit_SHA, kVaesClmul | bit_GFNI, kXcr0Zmm | kXcr0Pkru,
     "aesni,pclmul,avx2,vaes256,vpclmul256,avx512,vpclmul512,ifma,shaNi,bmi2,adx"},
    {"the same, ZMM state not saved by the OS", 27, kSse42 | kAesClmul | kAvxEnabled,
     kHaswell7 | bit_ADX | kAvx512 | bit_AVX512IFMA | bit_SHA, kVaesClmul | bit_GFNI, kXcr0Ymm | kXcr0Pkru,
     "aesni,pclmul,avx2,vaes256,vpclmul256,shaNi,bmi2,adx"},
};

// Answers as the row's processor would, and notes what a real one would
// fault on or answer with another leaf's data.
class MadeUpProcessor {
public:
    explicit MadeUpProcessor(const Processor &p) : p_(p) {}

    CpuidLeaf Cpuid(unsigned leaf, unsigned subleaf) const {
        if (leaf > p_.maxLeaf) {
            refused_ += "CPUID leaf " + std::to_string(leaf) + " above the maximum; ";
            return {~0u, ~0u, ~0u, ~0u};
        }
        if (leaf == 0) return {p_.maxLeaf, 0, 0, 0};
        if (leaf == 1) return {0, 0, p_.ecx1, kX8664Edx};
        if (leaf == 7 && subleaf == 0) return {0, p_.ebx7, p_.ecx7, 0};
        return {0, 0, 0, 0};
    }

    unsigned long long Xcr0() const {
        if ((p_.ecx1 & bit_OSXSAVE) == 0) {
            refused_ += "XGETBV with OSXSAVE clear (#UD); ";
            return ~0ull;
        }
        return p_.xcr0;
    }

    const std::string &Refused() const { return refused_; }

private:
    const Processor &p_;
    mutable std::string refused_;
};

TEST(CpuDecision, FeaturesFollowCpuidAndTheStateTheOsSaves) {
    for (const Processor &p : kProcessors) {
        SCOPED_TRACE(p.what);
        std::string unknown;
        const CpuFeatures expected = FeaturesNamed(p.expected, unknown);
        ASSERT_EQ(unknown, "") << "names no CpuFeatures member";
        const MadeUpProcessor processor(p);
        EXPECT_EQ(FeatureList(DecideCpuFeatures(processor)), FeatureList(expected));
        EXPECT_EQ(processor.Refused(), "");
    }
}

}  // namespace
}  // namespace calvorn::test
