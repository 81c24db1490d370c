// The AES and SHA paths this processor runs, by name and index in their
// tables, for the path tests. Which ones exist here is itself checked
// against /proc/cpuinfo (cpu_features_test.cpp), so a missing path cannot
// pass unnoticed.
#pragma once

#include "symmetric/aes_paths.hpp"
#include "symmetric/crc16_paths.hpp"
#include "symmetric/sha_paths.hpp"

#include <vector>

namespace calvorn::test {

struct PathName {
    const char *name;
    std::size_t path;  // index in the primitive's table
};
using AesPathName = PathName;
using ShaPathName = PathName;

template <typename Kernel, std::size_t N>
std::vector<PathName> RunnablePaths(const ProcessorPath<Kernel> (&table)[N]) {
    std::vector<PathName> paths;
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i].runs(ProcessorFeatures())) paths.push_back({table[i].name, i});
    }
    return paths;
}
inline std::vector<PathName> RunnableAesPaths() { return RunnablePaths(kAesPaths); }
inline std::vector<PathName> RunnableShaPaths() { return RunnablePaths(kShaPaths); }
inline std::vector<PathName> RunnableCrcPaths() { return RunnablePaths(kCrcPaths); }

}  // namespace calvorn::test
