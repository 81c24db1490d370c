#include "rsa/mbedtls_rsa.hpp"

#include "frame/status.hpp"

#include <cstddef>

namespace calvorn::mbedpath {
namespace {

// x = a^exponent mod modulus. The result is sized to the modulus first:
// Mbed TLS 2.28.3 ignores a failed copy at the end of mbedtls_mpi_exp_mod,
// which would turn exhausted memory into a stale "result".
Status ExpMod(Mpi &x, const Mpi &a, const Mpi &exponent, const Mpi &modulus, Mpi &rr) noexcept {
    const std::size_t limbs =
        (mbedtls_mpi_size(modulus.get()) + sizeof(mbedtls_mpi_uint) - 1) / sizeof(mbedtls_mpi_uint) + 1;
    CALVORN_CHECK(mbedtls_mpi_grow(x.get(), limbs));
    return mbedtls_mpi_exp_mod(x.get(), a.get(), exponent.get(), modulus.get(), rr.get());
}

// Reads a block and refuses values that are not below n.
Status ReadBlock(Mpi &value, const MbedKey &key, int32_t modulusLen, const uint8_t *block) noexcept {
    CALVORN_CHECK(mbedtls_mpi_read_binary(value.get(), block, static_cast<std::size_t>(modulusLen)));
    return mbedtls_mpi_cmp_mpi(value.get(), key.n.get()) < 0 ? 0 : kFailure;
}

Status WriteBlock(const Mpi &value, int32_t modulusLen, uint8_t *block) noexcept {
    return mbedtls_mpi_write_binary(value.get(), block, static_cast<std::size_t>(modulusLen));
}

}  // namespace

Status PublicOp(MbedKey &key, int32_t modulusLen, const uint8_t *inBlock, uint8_t *outBlock) noexcept {
    Mpi c, m;
    CALVORN_CHECK(ReadBlock(c, key, modulusLen, inBlock));
    CALVORN_CHECK(ExpMod(m, c, key.e, key.n, key.rrN));
    return WriteBlock(m, modulusLen, outBlock);
}

Status PrivateOp(MbedKey &key, int32_t modulusLen, const uint8_t *inBlock, uint8_t *outBlock) noexcept {
    Mpi c, m1, m2, h, m;
    CALVORN_CHECK(ReadBlock(c, key, modulusLen, inBlock));
    CALVORN_CHECK(ExpMod(m1, c, key.dP, key.p, key.rrP));  // m1 = c^dP mod p
    CALVORN_CHECK(ExpMod(m2, c, key.dQ, key.q, key.rrQ));  // m2 = c^dQ mod q
    {
        Mpi difference, scaled;  // h = (m1 - m2) * qInv mod p, in [0, p)
        CALVORN_CHECK(mbedtls_mpi_sub_mpi(difference.get(), m1.get(), m2.get()));
        CALVORN_CHECK(mbedtls_mpi_mul_mpi(scaled.get(), difference.get(), key.qInv.get()));
        CALVORN_CHECK(mbedtls_mpi_mod_mpi(h.get(), scaled.get(), key.p.get()));
    }
    CALVORN_CHECK(mbedtls_mpi_mul_mpi(m.get(), key.q.get(), h.get()));  // m = m2 + q * h
    CALVORN_CHECK(mbedtls_mpi_add_mpi(m.get(), m.get(), m2.get()));

    Mpi check;  // the result must map back onto the input under e
    CALVORN_CHECK(ExpMod(check, m, key.e, key.n, key.rrN));
    if (mbedtls_mpi_cmp_mpi(check.get(), c.get()) != 0) return kFailure;
    return WriteBlock(m, modulusLen, outBlock);
}

}  // namespace calvorn::mbedpath
