#include "rsa/key_checks.hpp"

#include <limits>

namespace calvorn {
namespace {

// mbedtls_mpi_mod_int works on half limbs and is exact only for divisors up
// to 2^(bits per limb / 2): 2^32 with 64-bit limbs, which covers every 32-bit
// e, but only 2^16 with 32-bit limbs, where e = 65537 already exceeds it.
constexpr mbedtls_mpi_uint kWordRemainderLimit = mbedtls_mpi_uint{1} << (sizeof(mbedtls_mpi_uint) * 4);

// e as one limb; false when it does not fit one.
bool ExponentWord(const mbedtls_mpi &e, mbedtls_mpi_uint &word) noexcept {
    unsigned char bytes[sizeof(mbedtls_mpi_uint)] = {};
    if (mbedtls_mpi_write_binary(&e, bytes, sizeof bytes) != 0) return false;
    word = 0;
    for (unsigned char byte : bytes) word = word << 8 | byte;
    return true;
}

// G = gcd(e, h) = 1. For e > 0, gcd(e, h) = gcd(e, h mod e): after that
// first step of Euclid's algorithm the gcd runs on two numbers below e
// instead of on the full-size h.
bool CoprimeToExponent(const mbedtls_mpi &e, const mbedtls_mpi &h) noexcept {
    Mpi remainder, divisor;
    if (mbedtls_mpi_cmp_int(&e, 0) <= 0) {
        return mbedtls_mpi_gcd(divisor.get(), &e, &h) == 0 && mbedtls_mpi_cmp_int(divisor.get(), 1) == 0;
    }
    mbedtls_mpi_uint word = 0;
    if (ExponentWord(e, word) && word <= kWordRemainderLimit) {
        mbedtls_mpi_uint small = 0;
        if (mbedtls_mpi_mod_int(&small, &h, static_cast<mbedtls_mpi_sint>(word)) != 0 ||
            mbedtls_mpi_lset(remainder.get(), static_cast<mbedtls_mpi_sint>(small)) != 0) {
            return false;
        }
    } else if (mbedtls_mpi_mod_mpi(remainder.get(), &h, &e) != 0) {
        return false;
    }
    // e divides h: the gcd is e itself.
    if (mbedtls_mpi_cmp_int(remainder.get(), 0) == 0) return mbedtls_mpi_cmp_int(&e, 1) == 0;
    return mbedtls_mpi_gcd(divisor.get(), &e, remainder.get()) == 0 && mbedtls_mpi_cmp_int(divisor.get(), 1) == 0;
}

}  // namespace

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

    // Two scratch integers serve every step, so their storage is allocated
    // once and reused.
    Mpi a, b;
    if (mbedtls_mpi_mul_mpi(a.get(), key.p.get(), key.q.get()) != 0 ||  // PQ = p * q
        mbedtls_mpi_cmp_mpi(a.get(), key.n.get()) != 0) {
        return false;
    }

    Mpi totient;  // H = (p - 1)(q - 1)
    if (mbedtls_mpi_sub_int(a.get(), key.p.get(), 1) != 0 ||
        mbedtls_mpi_sub_int(b.get(), key.q.get(), 1) != 0 ||
        mbedtls_mpi_mul_mpi(totient.get(), a.get(), b.get()) != 0) {
        return false;
    }

    // I = d * e mod H; fails for H = 0
    if (mbedtls_mpi_mul_mpi(a.get(), key.d.get(), key.e.get()) != 0 ||
        mbedtls_mpi_mod_mpi(b.get(), a.get(), totient.get()) != 0 ||
        mbedtls_mpi_cmp_int(b.get(), 1) != 0) {
        return false;
    }

    return CoprimeToExponent(*key.e.get(), *totient.get());  // G = gcd(e, H)
}

}  // namespace calvorn
