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
const char *EmulatedFeatures() {
    return std::getenv("CALVORN_EXPECT_CPU_FEATURES");
}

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

// Every table's chooser: a cap names its path where that runs, else the
// next slower one that does; never a path the processor lacks.
template <typename Kernel, std::size_t N>
void ExpectCapsChooseTheNamedPathOrTheNextSlowerOne(const ProcessorPath<Kernel> (&table)[N]) {
    const CpuFeatures &cpu = ProcessorFeatures();
    for (std::size_t named = 0; named < N; ++named) {
        SCOPED_TRACE(table[named].name);
        std::size_t expected = named;
        while (!table[expected].runs(cpu)) --expected;  // the first entry always runs
        EXPECT_EQ(ChoosePath(table, table[named].name, cpu), expected);
    }
}

TEST(SymmetricPaths, CapsChooseTheNamedPathOrTheNextSlowerOne) {
    ExpectCapsChooseTheNamedPathOrTheNextSlowerOne(kAesPaths);
    ExpectCapsChooseTheNamedPathOrTheNextSlowerOne(kShaPaths);
    ExpectCapsChooseTheNamedPathOrTheNextSlowerOne(kCrcPaths);
}

// On processors with less than this one: every path a cap names steps down
// past all the paths that processor lacks, to the portable one if need be.
TEST(SymmetricPaths, CapsStepDownOnProcessorsWithFewerFeatures) {
    const CpuFeatures nothing{};
    CpuFeatures aesOnly{};
    aesOnly.aesni = aesOnly.pclmul = true;
    for (const auto &path : kAesPaths) {
        SCOPED_TRACE(path.name);
        EXPECT_EQ(ChoosePath(kAesPaths, path.name, nothing), 0u);
        EXPECT_STREQ(kAesPaths[ChoosePath(kAesPaths, path.name, aesOnly)].name,
                     std::strcmp(path.name, "mbedtls") == 0 ? "mbedtls" : "aesni");
    }
    for (const auto &path : kShaPaths) EXPECT_EQ(ChoosePath(kShaPaths, path.name, nothing), 0u) << path.name;
    for (const auto &path : kCrcPaths) {
        SCOPED_TRACE(path.name);
        EXPECT_EQ(ChoosePath(kCrcPaths, path.name, nothing), 0u);
        EXPECT_STREQ(kCrcPaths[ChoosePath(kCrcPaths, path.name, aesOnly)].name,
                     std::strcmp(path.name, "sliced") == 0 ? "sliced" : "pclmul");
    }
}

// The portable path leads each table and always runs.
TEST(SymmetricPaths, EachTableStartsWithItsPortablePath) {
    EXPECT_STREQ(kAesPaths[0].name, "mbedtls");
    EXPECT_STREQ(kShaPaths[0].name, "mbedtls");
    EXPECT_STREQ(kCrcPaths[0].name, "sliced");
}

// No cap, or one the library does not know: the fastest path that runs.
TEST(SymmetricPaths, NoCapChoosesTheFastestPathThatRuns) {
    const CpuFeatures &cpu = ProcessorFeatures();
    for (const char *cap : {static_cast<const char *>(nullptr), "", "auto", "AESNI", "sse"}) {
        SCOPED_TRACE(cap ? cap : "null");
        EXPECT_EQ(ChoosePath(kAesPaths, cap, cpu), RunnableAesPaths().back().path);
        EXPECT_EQ(ChoosePath(kShaPaths, cap, cpu), RunnableShaPaths().back().path);
        EXPECT_EQ(ChoosePath(kCrcPaths, cap, cpu), RunnableCrcPaths().back().path);
    }
}

// The exports take the fastest path unless the build caps it; this test
// binary runs with CALVORN_AES_PATH=mbedtls, CALVORN_SHA_PATH=mbedtls and
// CALVORN_CRC_PATH=sliced in its environment, which only a
// CALVORN_PATH_FROM_ENV build may follow.
TEST(SymmetricPaths, ActivePathFollowsTheEnvironmentOnlyWhenBuiltTo) {
    const CpuFeatures &cpu = ProcessorFeatures();
#if defined(CALVORN_TEST_PATH_FROM_ENV)
    EXPECT_EQ(aesPath.Index(), 0u);
    EXPECT_EQ(shaPath.Index(), 0u);
    EXPECT_EQ(crcPath.Index(), 0u);
#else
    EXPECT_EQ(aesPath.Index(), ChoosePath(kAesPaths, CALVORN_TEST_AES_PATH, cpu));
    EXPECT_EQ(shaPath.Index(), ChoosePath(kShaPaths, CALVORN_TEST_SHA_PATH, cpu));
    EXPECT_EQ(crcPath.Index(), ChoosePath(kCrcPaths, CALVORN_TEST_CRC_PATH, cpu));
#endif
    (void)cpu;
}

}  // namespace
}  // namespace calvorn::test
