// One shape for every processor path: per primitive a table of paths,
// slowest first, each with its name, the test of whether this processor and
// its OS run it, and its kernel; one chooser; one cap. The first entry of a
// table is the portable one and always runs.
#pragma once

#include "frame/cpu_features.hpp"

#include <cstddef>
#include <cstring>

namespace calvorn {

template <typename Kernel>
struct ProcessorPath {
    const char *name;                             // the cap's value that names it
    bool (*runs)(const CpuFeatures &) noexcept;  // false also where it is not built in
    Kernel kernel;
};

inline bool AlwaysRuns(const CpuFeatures &) noexcept { return true; }

// The cap: `built` (a build option), or in builds made with
// CALVORN_PATH_FROM_ENV the environment variable `variable` where it is set
// and not empty. The shipped library reads no environment.
const char *PathCap(const char *variable, const char *built) noexcept;

// The index of the path to take: the path the cap names or, where it does
// not run here, the next slower one that does; with no cap (null, empty,
// "auto" or an unknown name) the fastest that runs.
template <typename Kernel, std::size_t N>
std::size_t ChoosePath(const ProcessorPath<Kernel> (&paths)[N], const char *cap, const CpuFeatures &cpu) noexcept {
    static_assert(N > 0, "a primitive has at least its portable path");
    std::size_t chosen = N - 1;
    for (std::size_t i = 0; cap != nullptr && i < N; ++i) {
        if (std::strcmp(cap, paths[i].name) == 0) chosen = i;
    }
    while (chosen > 0 && !paths[chosen].runs(cpu)) --chosen;
    return chosen;
}

}  // namespace calvorn
