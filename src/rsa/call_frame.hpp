// The road every RSA export takes: build the working key, run both key
// checks, then the export's padding step; the key is released on every path
// and no exception leaves.
#pragma once

#include "calvorn.h"
#include "frame/failure.hpp"
#include "rsa/key_checks.hpp"
#include "rsa/working_key.hpp"

#include <cstdint>

namespace calvorn {

// step(RSA_WorkingKey &) lays out and transforms the block, raising on any
// failure, and reports the output length as its last act. Returns 0, or -1
// for every failure whatever its cause.
template <typename PaddingStep>
int32_t RSA_RunCallFrame(const RSA_KeyRecord &record, int32_t keyUnits, int32_t padding,
                         PaddingStep &&step) noexcept {
    // Keys beyond 2048 bits do not fit the record: refuse before reading it.
    if (keyUnits < kMinKeyUnits || keyUnits > kMaxKeyUnits) return kFailure;
    WorkingKeyPtr key;
    try {
        key = RSA_BuildWorkingKey(record, keyUnits, padding);
        // Every export needs the complete private key, also for public-key work.
        if (!RSA_CheckPublicKey(*key)) RaiseKeyCheckFailure();
        if (!RSA_CheckPrivateKey(*key)) RaiseKeyCheckFailure();
        step(*key);
        key.reset();
        return kSuccess;
    } catch (const KeyCheckFailure &failure) {
        key.reset();
        return static_cast<int32_t>(failure.value);
    } catch (...) {
        key.reset();
        return kFailure;
    }
}

}  // namespace calvorn
