#include "rsa/working_key.hpp"

#include "frame/failure.hpp"
#include "frame/work_buffer.hpp"

#include <algorithm>
#include <cstddef>

namespace calvorn {
namespace {

// Mbed TLS 2.28 reads a little-endian string one octet at a time, while its
// big-endian reader copies whole limbs; the field reversed into big-endian
// order reads as the same integer in a fraction of the time. The reversed
// copy holds key material and is wiped.
void ReadLittleEndian(Mpi &target, const uint8_t *field, std::size_t length) {
    uint8_t bigEndian[sizeof RSA_KeyRecord::n];
    if (length > sizeof bigEndian) {
        RaiseIfFailed(mbedtls_mpi_read_binary_le(target.get(), field, length));
        return;
    }
    WipeOnExit wipe(bigEndian, length);
    std::reverse_copy(field, field + length, bigEndian);
    RaiseIfFailed(mbedtls_mpi_read_binary(target.get(), bigEndian, length));
}

}  // namespace

void RSA_ReleaseWorkingKey(RSA_WorkingKey *key) noexcept { delete key; }

WorkingKeyPtr RSA_BuildWorkingKey(const RSA_KeyRecord &record, int32_t keyUnits, int32_t padding) {
    WorkingKeyPtr key(new RSA_WorkingKey);
    const auto bigField = static_cast<std::size_t>(128 * keyUnits);
    const auto halfField = static_cast<std::size_t>(64 * keyUnits);
    key->modulusLen = 128 * keyUnits;
    key->padding = padding;
    ReadLittleEndian(key->n, record.n, bigField);
    // e is stored as a little-endian word like every other field.
    ReadLittleEndian(key->e, reinterpret_cast<const uint8_t *>(&record.e), sizeof record.e);
    ReadLittleEndian(key->d, record.d, bigField);
    ReadLittleEndian(key->p, record.p, halfField);
    ReadLittleEndian(key->q, record.q, halfField);
    ReadLittleEndian(key->dP, record.dP, halfField);
    ReadLittleEndian(key->dQ, record.dQ, halfField);
    ReadLittleEndian(key->qInv, record.qInv, halfField);
    return key;
}

}  // namespace calvorn
