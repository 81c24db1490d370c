// Which code does the RSA arithmetic: a table of paths, slowest first, in
// the one shape of frame/processor_path.hpp. "mbedtls" is Mbed TLS's
// integers (no kernels: the working key takes that road); every other path
// is the library's own engine over that path's kernels. The fastest path
// this processor runs is chosen once, on first use; the build option
// CALVORN_RSA_PATH (and in CALVORN_PATH_FROM_ENV builds the environment
// variable of that name) caps it.
#pragma once

#include "frame/processor_path.hpp"
#include "rsa/arith/kernels.hpp"

#include <cstddef>

namespace calvorn {

using RsaPath = ProcessorPath<const arith::ArithKernels *>;

// Every RSA path, built in or not; runs() says whether it runs here.
const RsaPath *RSA_Paths(std::size_t &count) noexcept;

// The path the exports take (chosen once per process).
const RsaPath &RSA_ActivePath() noexcept;

// The path a name selects, which may not run here; null for an unknown name.
const RsaPath *RSA_FindPath(const char *name) noexcept;

namespace internal {
// Makes RSA_ActivePath return `path` (one that runs here) until it is called
// again; null returns to the chosen path. For the tests, which run the
// exports on every path in one process.
void RSA_SetPathForTesting(const RsaPath *path) noexcept;
}  // namespace internal

}  // namespace calvorn
