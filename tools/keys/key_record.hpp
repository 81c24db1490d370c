// Conversion between an Mbed TLS RSA key and the library's 1264-byte
// RSA_KeyRecord, whose field lengths rsa/block_limits.hpp gives.
#pragma once

#include "calvorn.h"
#include "keys/mbed_handles.hpp"
#include "rsa/block_limits.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn::tool {

constexpr std::size_t kRecordSize = sizeof(RSA_KeyRecord);
constexpr std::size_t kRecordModulusBits = 8 * calvorn::FullFieldLen(calvorn::kMaxKeyUnits);  // what n's field holds

// A record with the key size that goes with it; wiped when released.
struct KeyRecord {
    RSA_KeyRecord record{};
    std::int32_t keyUnits = 0;
    std::size_t modulusBits = 0;

    KeyRecord() = default;
    KeyRecord(const KeyRecord &) = delete;
    KeyRecord &operator=(const KeyRecord &) = delete;
    ~KeyRecord();

    std::int32_t ModulusLen() const { return CALVORN_MODULUS_LEN(keyUnits); }
};

// The smallest keyUnits whose fields hold a modulus of `bits` bits (the
// size rule, calvorn::KeyUnitsForModulusBits, may still refuse it).
std::int32_t KeyUnitsHolding(std::size_t bits);

// Fills `out` from a complete private key. d is recomputed as
// e^-1 mod (p-1)(q-1), the only form the library accepts, and dP, dQ, qInv
// are derived from it. Refuses keys that the record cannot hold and
// exponents that do not fit its 32-bit word.
void RecordFromRsa(mbedtls_rsa_context *rsa, KeyRecord &out);

// Reads keyUnits and the modulus size back from a record's n field.
void DescribeRecord(KeyRecord &key);

// The record's integers as Mbed TLS values (keyUnits selects the bytes).
struct KeyParts {
    Mpi n, e, d, p, q, dP, dQ, qInv;
};
void PartsFromRecord(const KeyRecord &key, KeyParts &parts);

// An Mbed TLS context holding the record's key, checked for consistency.
void RsaFromRecord(const KeyRecord &key, mbedtls_rsa_context *rsa);

}  // namespace calvorn::tool
