// The road every RSA export takes: build the working key in the call's own
// storage, run both key checks, then the export's padding step. The working
// key is released when the call's scope ends, on every path.
#pragma once

#include "calvorn.h"
#include "frame/status.hpp"
#include "frame/work_buffer.hpp"
#include "rsa/key_checks.hpp"
#include "rsa/working_key.hpp"

#include <cstdint>

namespace calvorn {

// Wipes an export's own copy of the key record (its by-value parameter) when
// the export returns, on every path. That copy holds d, p and q; where the
// calling convention passes it in the caller's argument area, the wipe
// through its address clears that area too. Declared first in every export.
class RSA_RecordWipe {
public:
    explicit RSA_RecordWipe(RSA_KeyRecord &record) noexcept : wipe_(&record, sizeof record) {}

private:
    WipeOnExit wipe_;
};

// step(RSA_WorkingKey &) lays out and transforms the block and reports the
// output length as its last act; it returns 0 or a failure code. Returns
// kSuccess, or kFailure for every failure whatever its cause.
template <typename PaddingStep>
int32_t RSA_RunCall(const RSA_KeyRecord &record, int32_t keyUnits, PaddingStep &&step) noexcept {
    // Keys beyond 2048 bits do not fit the record: refuse before reading it.
    if (keyUnits < kMinKeyUnits || keyUnits > kMaxKeyUnits) return kFailure;
    RSA_WorkingKey key;
    if (RSA_BuildWorkingKey(key, record, keyUnits) != 0) return kFailure;
    // Every export needs the complete private key, also for public-key work.
    if (!RSA_CheckPublicKey(key) || !RSA_CheckPrivateKey(key)) return kFailure;
    return step(key) == 0 ? kSuccess : kFailure;
}

}  // namespace calvorn
