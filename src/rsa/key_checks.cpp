#include "rsa/key_checks.hpp"

namespace calvorn {

bool RSA_CheckPublicKey(const RSA_WorkingKey &key) noexcept {
    const std::size_t modulusBits = mbedtls_mpi_bitlen(key.n.get());
    const std::size_t exponentBits = mbedtls_mpi_bitlen(key.e.get());
    return mbedtls_mpi_get_bit(key.n.get(), 0) == 1 &&
           mbedtls_mpi_get_bit(key.e.get(), 0) == 1 &&
           modulusBits >= 128 && modulusBits <= 4096 &&
           exponentBits >= 2 && exponentBits <= 64;
}

bool RSA_CheckPrivateKey(const RSA_WorkingKey &key) noexcept {
    if (!RSA_CheckPublicKey(key)) return false;

    Mpi product;  // p * q
    if (mbedtls_mpi_mul_mpi(product.get(), key.p.get(), key.q.get()) != 0 ||
        mbedtls_mpi_cmp_mpi(product.get(), key.n.get()) != 0) {
        return false;
    }

    Mpi pMinus1, qMinus1, totient;  // H = (p - 1)(q - 1)
    if (mbedtls_mpi_sub_int(pMinus1.get(), key.p.get(), 1) != 0 ||
        mbedtls_mpi_sub_int(qMinus1.get(), key.q.get(), 1) != 0 ||
        mbedtls_mpi_mul_mpi(totient.get(), pMinus1.get(), qMinus1.get()) != 0) {
        return false;
    }

    Mpi de, residue;  // I = d * e mod H; fails for H = 0
    if (mbedtls_mpi_mul_mpi(de.get(), key.d.get(), key.e.get()) != 0 ||
        mbedtls_mpi_mod_mpi(residue.get(), de.get(), totient.get()) != 0 ||
        mbedtls_mpi_cmp_int(residue.get(), 1) != 0) {
        return false;
    }

    Mpi divisor;  // G = gcd(e, H)
    return mbedtls_mpi_gcd(divisor.get(), key.e.get(), totient.get()) == 0 &&
           mbedtls_mpi_cmp_int(divisor.get(), 1) == 0;
}

}  // namespace calvorn
