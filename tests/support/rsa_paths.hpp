// The RSA paths this processor runs, for tests that repeat themselves on
// each, and a scope that makes the exports take one of them.
#pragma once

#include "rsa/rsa_paths.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calvorn::test {

inline bool RsaPathRuns(const RsaPath *path) {
    return path->runs(ProcessorFeatures());
}

// Every path of the table, for parameterised tests: those this processor
// does not run are skipped, with a line that says so.
inline std::vector<const RsaPath *> AllRsaPaths() {
    std::size_t count = 0;
    const RsaPath *paths = RSA_Paths(count);
    std::vector<const RsaPath *> all;
    for (std::size_t i = 0; i < count; ++i) all.push_back(&paths[i]);
    return all;
}

inline std::vector<const RsaPath *> RunnableRsaPaths() {
    std::vector<const RsaPath *> runnable;
    for (const RsaPath *path : AllRsaPaths()) {
        if (RsaPathRuns(path)) runnable.push_back(path);
    }
    return runnable;
}

#define CALVORN_SKIP_UNLESS_RSA_PATH_RUNS(path) \
    if (!RsaPathRuns(path)) GTEST_SKIP() << "this processor does not run the " << (path)->name << " RSA path"

inline std::string PathName(const ::testing::TestParamInfo<const RsaPath *> &info) {
    return info.param->name;
}

// The exports (and RSA_BuildWorkingKey) take `path` while this lives.
class ForcedRsaPath {
public:
    explicit ForcedRsaPath(const RsaPath *path) { internal::RSA_SetPathForTesting(path); }
    ~ForcedRsaPath() { internal::RSA_SetPathForTesting(nullptr); }
    ForcedRsaPath(const ForcedRsaPath &) = delete;
    ForcedRsaPath &operator=(const ForcedRsaPath &) = delete;
};

}  // namespace calvorn::test
