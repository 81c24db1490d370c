// The library's own RSA engine: the key in fixed limb arrays on the stack,
// both key checks and both key operations, over one path's kernels. Nothing
// is allocated; no branch and no address depends on d, p, q, dP, dQ, qInv,
// the private operation's residues or what is computed from them. Public
// values pass through Declassify (declassify.hpp) before anything depends on
// them.
#pragma once

#include "calvorn.h"
#include "rsa/arith/kernels.hpp"
#include "rsa/arith/limb_ops.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn::arith {

// The record's fields at their full widths: n and d 32 limbs, the five CRT
// fields 16 (keyUnits 1 uses the low 16 and 8). Wiped on destruction.
struct EngineKey {
    std::size_t limbs = 0;        // of n and d: 16 * keyUnits
    std::size_t half = 0;         // of p, q, dP, dQ, qInv: 8 * keyUnits
    std::size_t modulusBits = 0;  // public
    std::uint32_t e = 0;          // public
    SecretLimbs<32> n, d;
    SecretLimbs<16> p, q, dP, dQ, qInv;
};

// keyUnits 1 or 2.
void Engine_BuildKey(EngineKey &key, const RSA_KeyRecord &record, int32_t keyUnits) noexcept;

bool Engine_CheckPublicKey(const EngineKey &key) noexcept;
// The public criteria first; then p*q = n, d*e mod (p-1)(q-1) = 1 and
// gcd(e, (p-1)(q-1)) = 1, by the library's own arithmetic (plain products
// and one Montgomery reduction: no path's kernels are needed).
bool Engine_CheckPrivateKey(const EngineKey &key) noexcept;

// The key operations on blocks of 8 * key.limbs octets (see
// rsa/key_operations.hpp). False, with outBlock untouched, for a block not
// below n, or for a private result that does not map back under e.
bool Engine_PublicOp(const EngineKey &key, const ArithKernels &k, const uint8_t *inBlock, uint8_t *outBlock) noexcept;
bool Engine_PrivateOp(const EngineKey &key, const ArithKernels &k, const uint8_t *inBlock, uint8_t *outBlock) noexcept;

}  // namespace calvorn::arith
