// The AES and SHA paths this processor runs, by name, for the path tests.
// Which ones exist here is itself checked against /proc/cpuinfo
// (cpu_features_test.cpp), so a missing path cannot pass unnoticed.
#pragma once

#include "symmetric/symmetric_paths.hpp"

#include <vector>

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
