/*
 * Picks the AES and SHA paths for the process and keeps each choice in an atomic as the enum's
 * number. The once routine turns the cap into the fastest path it admits, then falls back until
 * the processor test passes. AES and SHA are settled separately, each under its own once flag.
 */
#include "symmetric/symmetric_paths.hpp"

#include "frame/cpu_features.hpp"
#include "frame/processor_path.hpp"
#include "frame/run_once.hpp"
#include "symmetric/aes_blocks.hpp"
#include "symmetric/aes_tables_once.hpp"
#include "symmetric/sha_blocks.hpp"

#include <cstring>

// The build's cap (CMake options CALVORN_AES_PATH, CALVORN_SHA_PATH).
#if !defined(CALVORN_AES_PATH_CAP)
#define CALVORN_AES_PATH_CAP "auto"
#endif
#if !defined(CALVORN_SHA_PATH_CAP)
#define CALVORN_SHA_PATH_CAP "auto"
#endif

namespace calvorn {
namespace {

// Exact, case-sensitive match; a null cap matches no name and so ends up uncapped.
bool Named(const char *cap, const char *name) { return cap != nullptr && std::strcmp(cap, name) == 0; }

OnceFlag aesOnce = CALVORN_ONCE_INIT, shaOnce = CALVORN_ONCE_INIT;

}  // namespace

bool AES_PathRuns(AesPath path) noexcept {
    switch (path) {
    case AesPath::kMbedTls: return true;
#if defined(CALVORN_AES_KERNELS)
    case AesPath::kAesNi: return ProcessorFeatures().aesni;
    case AesPath::kVaes: return ProcessorFeatures().vaes256;
#endif
    // A path whose kernels are not compiled in lands here, so the choosers pass over it.
    default: return false;
    }
}

bool SHA_PathRuns(ShaPath path) noexcept {
    switch (path) {
    case ShaPath::kMbedTls: return true;
#if defined(CALVORN_SHA_KERNELS)
    case ShaPath::kShaNi: return ProcessorFeatures().shaNi;
#endif
    default: return false;
    }
}

namespace internal {

AesPath AES_ChoosePath(const char *cap) noexcept {
    AesPath path = Named(cap, "mbedtls") ? AesPath::kMbedTls : Named(cap, "aesni") ? AesPath::kAesNi : AesPath::kVaes;
    while (!AES_PathRuns(path)) path = static_cast<AesPath>(static_cast<int>(path) - 1);
    return path;
}

ShaPath SHA_ChoosePath(const char *cap) noexcept {
    const ShaPath path = Named(cap, "mbedtls") ? ShaPath::kMbedTls : ShaPath::kShaNi;
    return SHA_PathRuns(path) ? path : ShaPath::kMbedTls;
}

}  // namespace internal

namespace detail {

std::atomic<int> aesChoice{-1}, shaChoice{-1};

int AES_ChooseOnce() noexcept {
    RunOnce(aesOnce, [] {
        // Must precede the release store: a thread that loads a non-negative choice skips this
        // routine and relies on the tables being complete.
        AES_EnsureTables();
        const AesPath path = internal::AES_ChoosePath(PathCap("CALVORN_AES_PATH", CALVORN_AES_PATH_CAP));
        aesChoice.store(static_cast<int>(path), std::memory_order_release);
    });
    return aesChoice.load(std::memory_order_acquire);
}

int SHA_ChooseOnce() noexcept {
    RunOnce(shaOnce, [] {
        const ShaPath path = internal::SHA_ChoosePath(PathCap("CALVORN_SHA_PATH", CALVORN_SHA_PATH_CAP));
        shaChoice.store(static_cast<int>(path), std::memory_order_release);
    });
    return shaChoice.load(std::memory_order_acquire);
}

}  // namespace detail
}  // namespace calvorn
