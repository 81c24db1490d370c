// The road every RSA export takes: build the working key in the call's own
// storage, run both key checks, then the export's padding step, and report
// the output length. The working key is released when the call's scope
// ends, on every path.
#pragma once

#include "calvorn.h"
#include "frame/status.hpp"
#include "frame/wipe_on_exit.hpp"
#include "rsa/key_checks.hpp"
#include "rsa/working_key.hpp"

#include <cstdint>

namespace calvorn {

// Wipes an export's own copy of the key record (its by-value parameter) when
// the export returns, on every path. That copy holds d, p and q. On x86-64
// System V and i686 it lies in the argument area of the call, which the wipe
// through its address clears. The Win64 convention instead passes the
// address of a copy the caller made, and hosts that declare the record by
// reference (VBA ByRef, C# ref) hand over their own record that way: there
// the library wipes only the copies it made itself, never this one.
class RSA_RecordWipe {
public:
#if defined(_WIN64)
    explicit RSA_RecordWipe(RSA_KeyRecord &) noexcept {}
#else
    explicit RSA_RecordWipe(RSA_KeyRecord &record) noexcept : wipe_(&record, sizeof record) {}

private:
    WipeOnExit wipe_;
#endif
};

// step(RSA_WorkingKey &, int32_t &length) lays out and transforms the block
// and sets the length of what it wrote; it returns a Status. The length is
// stored into *outputLen (where the export has one) after a success and only
// then: this is its one writer. Returns kSuccess, or kFailure for every
// failure whatever its cause.
template <typename PaddingStep>
int32_t RSA_RunCall(const RSA_KeyRecord &record, int32_t keyUnits, int32_t *outputLen, PaddingStep &&step) noexcept {
    // Keys beyond 2048 bits do not fit the record: refuse before reading it.
    if (keyUnits < kMinKeyUnits || keyUnits > kMaxKeyUnits) return kFailure;
    RSA_WorkingKey key;
    if (!RSA_BuildWorkingKey(key, record, keyUnits).ok()) return kFailure;
    // Every export needs the complete private key, also for public-key work.
    if (!RSA_CheckPublicKey(key) || !RSA_CheckPrivateKey(key)) return kFailure;
    int32_t length = 0;
    if (!step(key, length).ok()) return kFailure;
    if (outputLen != nullptr) *outputLen = length;
    return kSuccess;
}

}  // namespace calvorn
