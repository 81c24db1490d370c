// CpuFeatures as a list of member names ("aesni,pclmul"), so that a test's
// expected features read as written and a mismatch prints as words.
#pragma once

#include "frame/cpu_features.hpp"

#include <sstream>
#include <string>

namespace calvorn::test {

struct CpuFeatureName {
    const char *name;
    bool CpuFeatures::*member;
};

inline const CpuFeatureName kCpuFeatureNames[] = {
    {"aesni", &CpuFeatures::aesni},
    {"pclmul", &CpuFeatures::pclmul},
    {"avx2", &CpuFeatures::avx2},
    {"vaes256", &CpuFeatures::vaes256},
    {"vpclmul256", &CpuFeatures::vpclmul256},
    {"avx512", &CpuFeatures::avx512},
    {"vpclmul512", &CpuFeatures::vpclmul512},
    {"ifma", &CpuFeatures::ifma},
    {"shaNi", &CpuFeatures::shaNi},
    {"bmi2", &CpuFeatures::bmi2},
    {"adx", &CpuFeatures::adx},
};
static_assert(sizeof(CpuFeatures) == sizeof(kCpuFeatureNames) / sizeof(kCpuFeatureNames[0]) * sizeof(bool),
              "every CpuFeatures member has its name here");

// The features that are set, comma-separated, in the order above.
inline std::string FeatureList(const CpuFeatures &features) {
    std::string list;
    for (const CpuFeatureName &f : kCpuFeatureNames) {
        if (features.*f.member) list += (list.empty() ? "" : ",") + std::string(f.name);
    }
    return list;
}

// The features a comma-separated list names, in any order. A name that is no
// member's comes back in `unknown`, so that a misspelt expectation fails.
inline CpuFeatures FeaturesNamed(const std::string &list, std::string &unknown) {
    CpuFeatures features;
    std::istringstream names(list);
    for (std::string name; std::getline(names, name, ',');) {
        if (name.empty()) continue;
        bool known = false;
        for (const CpuFeatureName &f : kCpuFeatureNames) {
            if (name == f.name) features.*f.member = known = true;
        }
        if (!known) unknown += (unknown.empty() ? "" : ",") + name;
    }
    return features;
}

}  // namespace calvorn::test
