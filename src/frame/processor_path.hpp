// One shape for every processor path: per primitive a table of paths,
// slowest first, each with its name, the test of whether this processor and
// its OS run it, and its kernel; one chooser; one cap. The first entry of a
// table is the portable one and always runs.
#pragma once

#include "frame/cpu_features.hpp"

#include <atomic>
#include <cstddef>
#include <cstring>

// The x86-64 kernels (processor instructions through GCC/Clang intrinsics
// and target attributes) are built here.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CALVORN_X86_64_KERNELS 1
#endif

namespace calvorn {

template <typename Kernel>
struct ProcessorPath {
    const char *name;                            // the cap's value that names it
    bool (*runs)(const CpuFeatures &) noexcept;  // false also where it is not built in
    Kernel kernel;
};

inline bool AlwaysRuns(const CpuFeatures &) noexcept {
    return true;
}

// The cap: `built` (a build option), or in builds made with
// CALVORN_PATH_FROM_ENV the environment variable `variable` where it is set
// and not empty. The shipped library reads no environment.
const char *PathCap(const char *variable, const char *built) noexcept;

// True when `cap` is "auto" or the name of one of the paths: the build's
// cap must be (static_assert beside each table's choice).
template <typename Kernel, std::size_t N>
constexpr bool NamesPathOrAuto(const ProcessorPath<Kernel> (&paths)[N], const char *cap) {
    auto same = [](const char *a, const char *b) {
        while (*a != '\0' && *a == *b) ++a, ++b;
        return *a == *b;
    };
    bool named = same(cap, "auto");
    for (std::size_t i = 0; i < N; ++i) named = named || same(cap, paths[i].name);
    return named;
}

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

// A primitive's table with its cap, and the path chosen from them on first
// use and kept. Constant-initialised: nothing runs at load time. First
// callers on several threads may choose at once; they choose alike (the
// probe runs once, the cap does not change), so no lock is needed.
// `prepare`, when given, completes before any caller sees the choice.
template <typename Kernel, std::size_t N>
class PathChoice {
public:
    constexpr PathChoice(const ProcessorPath<Kernel> (&paths)[N], const char *capVariable, const char *builtCap,
                         void (*prepare)() noexcept = nullptr) noexcept
        : paths_(paths), capVariable_(capVariable), builtCap_(builtCap), prepare_(prepare) {}
    PathChoice(const PathChoice &) = delete;
    PathChoice &operator=(const PathChoice &) = delete;

    // The index of the path the exports take. One acquire load once chosen:
    // a few nanoseconds matter to a 16-byte call.
    std::size_t Index() noexcept {
        const int chosen = chosen_.load(std::memory_order_acquire);
        return chosen >= 0 ? static_cast<std::size_t>(chosen) : Choose();
    }
    const Kernel &Active() noexcept { return paths_[Index()].kernel; }

private:
    std::size_t Choose() noexcept {
        if (prepare_ != nullptr) prepare_();
        const std::size_t chosen = ChoosePath(paths_, PathCap(capVariable_, builtCap_), ProcessorFeatures());
        chosen_.store(static_cast<int>(chosen), std::memory_order_release);
        return chosen;
    }

    const ProcessorPath<Kernel> (&paths_)[N];
    const char *capVariable_, *builtCap_;
    void (*prepare_)() noexcept;
    std::atomic<int> chosen_{-1};
};

}  // namespace calvorn
