// Results at the export boundary and the failures raised inside the RSA call
// frame. Every RSA and AES export returns kSuccess or kFailure and nothing
// else; the internal codes never reach a caller.
#pragma once

#include <cstdint>

namespace calvorn {

constexpr int32_t kSuccess = 0;
constexpr int32_t kFailure = -1;

// Raised when a key record fails a consistency check. Carries the unsigned
// value 0xFFFFFFFF, which the export hands back read as signed: -1.
struct KeyCheckFailure {
    uint32_t value = 0xFFFFFFFFu;
};

// Raised for every other failure: the code of the routine that failed (an
// Mbed TLS error, or kFailure where the library itself refuses).
struct OperationFailure {
    int32_t code = kFailure;
};

[[noreturn]] inline void RaiseKeyCheckFailure() { throw KeyCheckFailure{}; }
[[noreturn]] inline void RaiseFailure(int32_t code = kFailure) { throw OperationFailure{code}; }

// Raises when an Mbed TLS call (or an internal routine following the same
// convention) reports anything but 0.
inline void RaiseIfFailed(int status) {
    if (status != 0) RaiseFailure(status);
}

}  // namespace calvorn

// For routines that report through a status (0 or a failure code): returns
// the first non-zero status.
#define CALVORN_CHECK(expr)                             \
    do {                                                \
        const int calvornStatus_ = (expr);              \
        if (calvornStatus_ != 0) return calvornStatus_; \
    } while (0)
