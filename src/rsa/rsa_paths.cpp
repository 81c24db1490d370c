#include "rsa/rsa_paths.hpp"

#include "frame/cpu_features.hpp"
#include "frame/run_once.hpp"
#include "rsa/arith/ifma_kernels.hpp"
#include "rsa/arith/mulx_kernels.hpp"
#include "rsa/arith/portable_kernels.hpp"

#include <atomic>
#include <cstring>

// The build's cap (CMake option CALVORN_RSA_PATH).
#if !defined(CALVORN_RSA_PATH_CAP)
#define CALVORN_RSA_PATH_CAP "auto"
#endif

namespace calvorn {
namespace {

const RsaPath kPaths[] = {
    {"mbedtls", AlwaysRuns, nullptr},
    {"portable", AlwaysRuns, &arith::kPortableKernels},
    {"mulx", arith::MulxRuns, &arith::kMulxKernels},  // BMI2 and ADX
    {"ifma", arith::IfmaRuns, &arith::kIfmaKernels},  // AVX-512 IFMA, and mulx's multiplies
};

OnceFlag choiceOnce = CALVORN_ONCE_INIT;
std::size_t choice = 0;
std::atomic<const RsaPath *> forced{nullptr};

}  // namespace

const RsaPath *RSA_Paths(std::size_t &count) noexcept {
    count = sizeof kPaths / sizeof kPaths[0];
    return kPaths;
}

const RsaPath &RSA_ActivePath() noexcept {
    if (const RsaPath *path = forced.load(std::memory_order_acquire)) return *path;
    RunOnce(choiceOnce, [] {
        choice = ChoosePath(kPaths, PathCap("CALVORN_RSA_PATH", CALVORN_RSA_PATH_CAP), ProcessorFeatures());
    });
    return kPaths[choice];
}

const RsaPath *RSA_FindPath(const char *name) noexcept {
    for (const RsaPath &path : kPaths) {
        if (std::strcmp(path.name, name) == 0) return &path;
    }
    return nullptr;
}

namespace internal {

void RSA_SetPathForTesting(const RsaPath *path) noexcept {
    forced.store(path, std::memory_order_release);
}

}  // namespace internal
}  // namespace calvorn
