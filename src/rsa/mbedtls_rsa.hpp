// The "mbedtls" path: the key in Mbed TLS's integers and the checks and key
// operations by its arithmetic, as the library had them before its own
// engine. Kept as a forced path and as the tests' second reference; it
// allocates and is not constant time.
#pragma once

#include "calvorn.h"
#include "frame/mbed_handle.hpp"
#include "frame/status.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn::mbedpath {

struct MbedKey {
    Mpi n, e, d, p, q, dP, dQ, qInv;
    // Montgomery constants that mbedtls_mpi_exp_mod computes on the first use
    // of a modulus and reuses; they belong to this key and die with it.
    Mpi rrN, rrP, rrQ;
};

// 0, or a failure code when memory runs out.
Status BuildKey(MbedKey &key, const RSA_KeyRecord &record, int32_t keyUnits) noexcept;
std::size_t ModulusBits(const MbedKey &key) noexcept;
bool CheckPublicKey(const MbedKey &key) noexcept;
bool CheckPrivateKey(const MbedKey &key) noexcept;
// Blocks of modulusLen octets; 0 or a failure code.
Status PublicOp(MbedKey &key, int32_t modulusLen, const uint8_t *inBlock, uint8_t *outBlock) noexcept;
Status PrivateOp(MbedKey &key, int32_t modulusLen, const uint8_t *inBlock, uint8_t *outBlock) noexcept;

}  // namespace calvorn::mbedpath
