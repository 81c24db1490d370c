// The RSA paths this processor runs, for tests that repeat themselves on
// each, and a scope that makes the exports take one of them.
#pragma once

#include "rsa/rsa_paths.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calvorn::test {

inline std::vector<const RsaPath *> RunnableRsaPaths() {
    std::size_t count = 0;
    const RsaPath *paths = RSA_Paths(count);
    std::vector<const RsaPath *> runnable;
    for (std::size_t i = 0; i < count; ++i) {
        if (paths[i].runs(ProcessorFeatures())) runnable.push_back(&paths[i]);
    }
    return runnable;
}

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
