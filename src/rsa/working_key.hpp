// The RSA key as one call works with it, built from the caller's record and
// released before the call returns.
#pragma once

#include "calvorn.h"
#include "frame/mpi.hpp"

#include <cstdint>
#include <memory>

namespace calvorn {

struct RSA_WorkingKey {
    int32_t modulusLen = 0;  // 128 * keyUnits: the length of every block
    int32_t padding = 0;     // the export's padding selector
    Mpi n, e, d, p, q, dP, dQ, qInv;
    // Montgomery constants that mbedtls_mpi_exp_mod computes on the first use
    // of a modulus and reuses; they belong to this key and die with it.
    Mpi rrN, rrP, rrQ;
};

// Frees the integers (wiped by Mbed TLS) and the key itself.
void RSA_ReleaseWorkingKey(RSA_WorkingKey *key) noexcept;

struct WorkingKeyRelease {
    void operator()(RSA_WorkingKey *key) const noexcept { RSA_ReleaseWorkingKey(key); }
};
using WorkingKeyPtr = std::unique_ptr<RSA_WorkingKey, WorkingKeyRelease>;

constexpr int32_t kMinKeyUnits = 1;
constexpr int32_t kMaxKeyUnits = 2;  // the record has room for 2048-bit keys only

// Decoding steps transform into a work block of the call's own; they refuse
// modulus lengths outside these bounds.
constexpr int32_t kMinWorkBlockLen = 16;
constexpr int32_t kMaxWorkBlockLen = 512;
inline bool FitsWorkBlock(int32_t modulusLen) noexcept {
    return modulusLen >= kMinWorkBlockLen && modulusLen <= kMaxWorkBlockLen;
}

// Reads the record's fields as selected by keyUnits (1 or 2): n and d from
// their low 128*k bytes, p, q, dP, dQ, qInv from their low 64*k bytes, e
// whole. No validation. Raises OperationFailure when memory runs out.
WorkingKeyPtr RSA_BuildWorkingKey(const RSA_KeyRecord &record, int32_t keyUnits, int32_t padding);

// The modulus's bit length (the position of its highest set bit).
inline std::size_t ModulusBits(const RSA_WorkingKey &key) noexcept {
    return mbedtls_mpi_bitlen(key.n.get());
}

}  // namespace calvorn
