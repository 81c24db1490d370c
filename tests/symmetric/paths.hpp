// The AES, SHA and CRC paths by name and index in their tables, for the path
// tests: each test runs on every path of a table and reports each one this
// processor lacks as skipped. Which ones exist here is itself checked
// against /proc/cpuinfo (cpu_features_test.cpp), so a missing path cannot
// pass unnoticed.
#pragma once

#include "symmetric/aes_paths.hpp"
#include "symmetric/crc16_paths.hpp"
#include "symmetric/sha_paths.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace calvorn::test {

struct PathName {
    const char *name;
    std::size_t path;  // index in the primitive's table
    bool runs;         // on this processor and its OS
};
using AesPathName = PathName;
using ShaPathName = PathName;

template <typename Kernel, std::size_t N>
std::vector<PathName> AllPaths(const ProcessorPath<Kernel> (&table)[N]) {
    std::vector<PathName> paths;
    for (std::size_t i = 0; i < N; ++i) paths.push_back({table[i].name, i, table[i].runs(ProcessorFeatures())});
    return paths;
}
template <typename Kernel, std::size_t N>
std::vector<PathName> RunnablePaths(const ProcessorPath<Kernel> (&table)[N]) {
    std::vector<PathName> paths;
    for (const PathName &p : AllPaths(table)) {
        if (p.runs) paths.push_back(p);
    }
    return paths;
}
inline std::vector<PathName> RunnableAesPaths() {
    return RunnablePaths(kAesPaths);
}
inline std::vector<PathName> RunnableShaPaths() {
    return RunnablePaths(kShaPaths);
}
inline std::vector<PathName> RunnableCrcPaths() {
    return RunnablePaths(kCrcPaths);
}

// How a test names its parameter, and the test names of
// INSTANTIATE_TEST_SUITE_P over AllPaths (letters, digits and '_' only).
inline void PrintTo(const PathName &path, std::ostream *out) {
    *out << path.name;
}
inline std::string PathTestName(const testing::TestParamInfo<PathName> &param) {
    std::string name = param.param.name;
    for (char &c : name) c = c == '-' ? '_' : c;
    return name;
}

}  // namespace calvorn::test

// In a test body or SetUp: skips, naming the path, where it does not run here.
#define CALVORN_SKIP_UNLESS_RUNS(named) \
    if (!(named).runs) GTEST_SKIP() << "this processor does not run the " << (named).name << " path"
