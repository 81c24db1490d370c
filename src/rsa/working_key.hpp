// The RSA key as one call works with it: built from the caller's record into
// the call's own storage on the call's RSA path, and released (wiped) when
// that storage goes out of scope. The engine's paths hold it in fixed limb
// arrays and allocate nothing; the "mbedtls" path in Mbed TLS's integers.
#pragma once

#include "calvorn.h"
#include "frame/status.hpp"
#include "rsa/arith/engine.hpp"
#include "rsa/block_limits.hpp"
#include "rsa/mbedtls_rsa.hpp"
#include "rsa/rsa_paths.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn {

struct RSA_WorkingKey {
    int32_t modulusLen = 0;                        // 128 * keyUnits: the length of every block
    const arith::ArithKernels *kernels = nullptr;  // null: the "mbedtls" path
    arith::EngineKey engine;
    mbedpath::MbedKey mbed;
};

// Reads the record's fields as selected by keyUnits (1 or 2) into key: n and
// d from their low 128*k bytes, p, q, dP, dQ, qInv from their low 64*k
// bytes, e whole. No validation. Fails only on the "mbedtls" path, when
// memory runs out. The path is the active one unless one is given.
Status RSA_BuildWorkingKey(RSA_WorkingKey &key, const RSA_KeyRecord &record, int32_t keyUnits) noexcept;
Status RSA_BuildWorkingKey(RSA_WorkingKey &key, const RSA_KeyRecord &record, int32_t keyUnits,
                           const RsaPath &path) noexcept;

// The modulus's bit length (the position of its highest set bit).
std::size_t ModulusBits(const RSA_WorkingKey &key) noexcept;

}  // namespace calvorn
