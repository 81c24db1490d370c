// The RSA key as one call works with it: built from the caller's record into
// the call's own storage, and released (its integers freed and wiped by
// Mbed TLS) when that storage goes out of scope.
#pragma once

#include "calvorn.h"
#include "frame/mbed_handle.hpp"
#include "rsa/block_limits.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn {

struct RSA_WorkingKey {
    int32_t modulusLen = 0;  // 128 * keyUnits: the length of every block
    Mpi n, e, d, p, q, dP, dQ, qInv;
    // Montgomery constants that mbedtls_mpi_exp_mod computes on the first use
    // of a modulus and reuses; they belong to this key and die with it.
    Mpi rrN, rrP, rrQ;
};

// Reads the record's fields as selected by keyUnits (1 or 2) into key: n and
// d from their low 128*k bytes, p, q, dP, dQ, qInv from their low 64*k
// bytes, e whole. No validation. Returns 0, or a failure code when memory
// runs out.
int RSA_BuildWorkingKey(RSA_WorkingKey &key, const RSA_KeyRecord &record, int32_t keyUnits) noexcept;

// The modulus's bit length (the position of its highest set bit).
inline std::size_t ModulusBits(const RSA_WorkingKey &key) noexcept {
    return mbedtls_mpi_bitlen(key.n.get());
}

}  // namespace calvorn
