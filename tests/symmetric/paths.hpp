// The AES and SHA paths by name, for the path tests: each test runs on every
// path and reports each one this processor lacks as skipped. Which ones
// exist here is itself checked against /proc/cpuinfo (cpu_features_test.cpp),
// so a missing path cannot pass unnoticed.
#pragma once

#include "symmetric/symmetric_paths.hpp"

#include <gtest/gtest.h>

#include <vector>

// In a test body or SetUp: skips, naming the path, where it does not run here.
#define CALVORN_SKIP_UNLESS_RUNS(runs, named) \
    if (!runs((named).path)) GTEST_SKIP() << "this processor does not run the " << (named).name << " path"

namespace calvorn::test {

struct AesPathName {
    const char *name;
    AesPath path;
};
struct ShaPathName {
    const char *name;
    ShaPath path;
};

inline const AesPathName kAesPaths[] = {
    {"mbedtls", AesPath::kMbedTls}, {"aesni", AesPath::kAesNi}, {"vaes", AesPath::kVaes}};
inline const ShaPathName kShaPaths[] = {{"mbedtls", ShaPath::kMbedTls}, {"shani", ShaPath::kShaNi}};

// How a test names its parameter, and the test names of INSTANTIATE_TEST_SUITE_P over kAesPaths or kShaPaths.
inline void PrintTo(const AesPathName &path, std::ostream *out) { *out << path.name; }
inline void PrintTo(const ShaPathName &path, std::ostream *out) { *out << path.name; }
template <typename PathName>
std::string PathTestName(const testing::TestParamInfo<PathName> &param) {
    return param.param.name;
}

inline std::vector<AesPathName> RunnableAesPaths() {
    std::vector<AesPathName> paths;
    for (const AesPathName &p : kAesPaths) {
        if (AES_PathRuns(p.path)) paths.push_back(p);
    }
    return paths;
}
inline std::vector<ShaPathName> RunnableShaPaths() {
    std::vector<ShaPathName> paths;
    for (const ShaPathName &p : kShaPaths) {
        if (SHA_PathRuns(p.path)) paths.push_back(p);
    }
    return paths;
}

}  // namespace calvorn::test
