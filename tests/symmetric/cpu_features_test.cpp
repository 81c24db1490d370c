// The processor probe against the kernel's own view (/proc/cpuinfo), or under
// an emulator against the emulated processor's features, and how a cap
// chooses a path: never one the processor lacks, every one it has reachable
// by name.
#include "cpu_feature_names.hpp"
#include "paths.hpp"

#include "frame/cpu_features.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace calvorn::test {
namespace {

std::set<std::string> CpuinfoFlags() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("flags", 0) != 0) continue;
        std::istringstream words(line.substr(line.find(':') + 1));
        std::set<std::string> flags;
        for (std::string word; words >> word;) flags.insert(word);
        return flags;
    }
    return {};
}

// Valgrind answers CPUID itself and offers less than the host (no VAES):
// the probe must then follow it, so under Valgrind only "nothing the kernel
// lacks" holds.
bool UnderValgrind() {
    const char *preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

// Under a user-mode emulator /proc/cpuinfo is the host's: the CI leg that
// runs one names the emulated processor's features here instead (CpuFeatures
// member names, comma-separated; empty for none). Read by this test only.
const char *EmulatedFeatures() { return std::getenv("CALVORN_EXPECT_CPU_FEATURES"); }

TEST(CpuFeatures, AgreeWithTheEmulatedProcessor) {
    const char *named = EmulatedFeatures();
    if (named == nullptr) GTEST_SKIP() << "not under an emulator";
    std::string unknown;
    const CpuFeatures expected = FeaturesNamed(named, unknown);
    ASSERT_EQ(unknown, "") << "CALVORN_EXPECT_CPU_FEATURES names no CpuFeatures member";
    EXPECT_EQ(FeatureList(ProcessorFeatures()), FeatureList(expected));
}

TEST(CpuFeatures, AgreeWithProcCpuinfo) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the probe answers only on x86-64";
#endif
    if (EmulatedFeatures() != nullptr) GTEST_SKIP() << "emulated: /proc/cpuinfo is the host's";
    const std::set<std::string> flags = CpuinfoFlags();
    if (flags.empty()) GTEST_SKIP() << "no /proc/cpuinfo flags";
    const auto has = [&](const char *flag) { return flags.count(flag) != 0; };
    const CpuFeatures &f = ProcessorFeatures();
    struct Row {
        const char *name;
        bool probed, listed;
    };
    const Row rows[] = {
        {"AES-NI", f.aesni, has("aes")},
        {"PCLMULQDQ", f.pclmul, has("pclmulqdq")},
        {"SHA-NI", f.shaNi, has("sha_ni") && has("ssse3") && has("sse4_1")},
        // Linux lists avx only where it saves the YMM state.
        {"AVX2", f.avx2, has("avx2") && has("avx")},
        {"VAES on 256 bits", f.vaes256, has("vaes") && has("avx2") && has("avx") && has("aes")},
        {"VPCLMULQDQ on 256 bits", f.vpclmul256, has("vpclmulqdq") && has("avx2") && has("avx") && has("pclmulqdq")},
        // Linux lists avx512f only where it saves the ZMM state.
        {"AVX-512", f.avx512, has("avx512f") && has("avx512bw") && has("avx512vl") && has("avx2")},
        {"VPCLMULQDQ on 512 bits", f.vpclmul512, f.avx512 && has("vpclmulqdq") && has("pclmulqdq")},
        {"AVX-512 IFMA", f.ifma, f.avx512 && has("avx512ifma")},
        {"BMI2", f.bmi2, has("bmi2")},
        {"ADX", f.adx, has("adx")},
    };
    const bool emulated = UnderValgrind();
    for (const Row &row : rows) {
        EXPECT_TRUE(row.listed || !row.probed) << row.name << " probed but not in /proc/cpuinfo";
        if (!emulated) {
            EXPECT_EQ(row.probed, row.listed) << row.name;
        }
    }
}

TEST(SymmetricPaths, CapsChooseTheNamedPathOrTheNextSlowerOne) {
    for (const AesPathName &p : kAesPaths) {
        SCOPED_TRACE(p.name);
        const AesPath chosen = internal::AES_ChoosePath(p.name);
        EXPECT_TRUE(AES_PathRuns(chosen));
        EXPECT_LE(static_cast<int>(chosen), static_cast<int>(p.path));
        if (AES_PathRuns(p.path)) {
            EXPECT_EQ(chosen, p.path);
        }
    }
    for (const ShaPathName &p : kShaPaths) {
        SCOPED_TRACE(p.name);
        const ShaPath chosen = internal::SHA_ChoosePath(p.name);
        EXPECT_TRUE(SHA_PathRuns(chosen));
        EXPECT_EQ(chosen, SHA_PathRuns(p.path) ? p.path : ShaPath::kMbedTls);
    }
}

// No cap, or one the library does not know: the fastest path that runs.
TEST(SymmetricPaths, NoCapChoosesTheFastestPathThatRuns) {
    const AesPath fastestAes = RunnableAesPaths().back().path;
    const ShaPath fastestSha = RunnableShaPaths().back().path;
    for (const char *cap : {static_cast<const char *>(nullptr), "", "auto", "AESNI", "sse"}) {
        SCOPED_TRACE(cap ? cap : "null");
        EXPECT_EQ(internal::AES_ChoosePath(cap), fastestAes);
        EXPECT_EQ(internal::SHA_ChoosePath(cap), fastestSha);
    }
}

// The exports take the fastest path unless the build caps it; this test
// binary runs with CALVORN_AES_PATH=mbedtls and CALVORN_SHA_PATH=mbedtls in
// its environment, which only a CALVORN_PATH_FROM_ENV build may follow.
TEST(SymmetricPaths, ActivePathFollowsTheEnvironmentOnlyWhenBuiltTo) {
#if defined(CALVORN_TEST_PATH_FROM_ENV)
    EXPECT_EQ(AES_ActivePath(), AesPath::kMbedTls);
    EXPECT_EQ(SHA_ActivePath(), ShaPath::kMbedTls);
#else
    EXPECT_EQ(AES_ActivePath(), internal::AES_ChoosePath(CALVORN_TEST_AES_PATH));
    EXPECT_EQ(SHA_ActivePath(), internal::SHA_ChoosePath(CALVORN_TEST_SHA_PATH));
#endif
}

}  // namespace
}  // namespace calvorn::test
