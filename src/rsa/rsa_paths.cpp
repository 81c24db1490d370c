/*
 * Holds the table of RSA arithmetic paths and answers which one a call uses: the forced path if
 * one is set, otherwise the table entry at the index that choice yields under the cap. Lookups
 * return pointers into the one static table, so they stay valid for the life of the process.
 */
#include "rsa/rsa_paths.hpp"

#include "frame/cpu_features.hpp"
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

// RSA_BuildWorkingKey takes the Mbed TLS road on a null kernel pointer, so an engine path needs a
// non-null one.
constexpr RsaPath kPaths[] = {
    {"mbedtls", AlwaysRuns, nullptr},
    {"portable", AlwaysRuns, &arith::kPortableKernels},
    {"mulx", arith::MulxRuns, &arith::kMulxKernels},  // BMI2 and ADX
    {"ifma", arith::IfmaRuns, &arith::kIfmaKernels},  // AVX-512 IFMA, and mulx's multiplies
};

static_assert(NamesPathOrAuto(kPaths, CALVORN_RSA_PATH_CAP),
              "CALVORN_RSA_PATH: auto or the name of a path in the table");

PathChoice<const arith::ArithKernels *, sizeof kPaths / sizeof kPaths[0]> choice(kPaths, "CALVORN_RSA_PATH",
                                                                                 CALVORN_RSA_PATH_CAP);
std::atomic<const RsaPath *> forced{nullptr};

}  // namespace

const RsaPath *RSA_Paths(std::size_t &count) noexcept {
    count = sizeof kPaths / sizeof kPaths[0];
    return kPaths;
}

const RsaPath &RSA_ActivePath() noexcept {
    // Loaded once, so the pointer tested is the pointer dereferenced even if another thread
    // changes it meanwhile.
    if (const RsaPath *path = forced.load(std::memory_order_acquire)) return *path;
    return kPaths[choice.Index()];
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
