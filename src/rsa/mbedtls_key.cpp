#include "rsa/mbedtls_rsa.hpp"

#include "frame/status.hpp"
#include "frame/wipe_on_exit.hpp"
#include "rsa/block_limits.hpp"

#include <algorithm>
#include <cstddef>

namespace calvorn::mbedpath {
namespace {

// Mbed TLS 2.28 reads a little-endian string one octet at a time, while its
// big-endian reader copies whole limbs; the field reversed into big-endian
// order reads as the same integer in a fraction of the time. The reversed
// copy holds key material and is wiped.
Status ReadLittleEndian(Mpi &target, const uint8_t *field, std::size_t length) noexcept {
    uint8_t bigEndian[sizeof(RSA_KeyRecord::n)];
    if (length > sizeof bigEndian) return mbedtls_mpi_read_binary_le(target.get(), field, length);
    WipeOnExit wipe(bigEndian, length);
    std::reverse_copy(field, field + length, bigEndian);
    return mbedtls_mpi_read_binary(target.get(), bigEndian, length);
}

}  // namespace

Status BuildKey(MbedKey &key, const RSA_KeyRecord &record, int32_t keyUnits) noexcept {
    const std::size_t bigField = FullFieldLen(keyUnits), halfField = HalfFieldLen(keyUnits);
    CALVORN_CHECK(ReadLittleEndian(key.n, record.n, bigField));
    // e is stored as a little-endian word like every other field.
    CALVORN_CHECK(ReadLittleEndian(key.e, reinterpret_cast<const uint8_t *>(&record.e), sizeof record.e));
    CALVORN_CHECK(ReadLittleEndian(key.d, record.d, bigField));
    CALVORN_CHECK(ReadLittleEndian(key.p, record.p, halfField));
    CALVORN_CHECK(ReadLittleEndian(key.q, record.q, halfField));
    CALVORN_CHECK(ReadLittleEndian(key.dP, record.dP, halfField));
    CALVORN_CHECK(ReadLittleEndian(key.dQ, record.dQ, halfField));
    return ReadLittleEndian(key.qInv, record.qInv, halfField);
}

}  // namespace calvorn::mbedpath

namespace calvorn::mbedpath {

std::size_t ModulusBits(const MbedKey &key) noexcept {
    return mbedtls_mpi_bitlen(key.n.get());
}

}  // namespace calvorn::mbedpath
