#include "rsa/key_criteria.hpp"
#include "rsa/mbedtls_rsa.hpp"

#include <numeric>

namespace calvorn::mbedpath {
namespace {

// mbedtls_mpi_mod_int works on half limbs and is exact only for divisors up
// to 2^(bits per limb / 2): 2^32 with 64-bit limbs, which covers every 32-bit
// e, but only 2^16 with 32-bit limbs, where e = 65537 already exceeds it.
constexpr mbedtls_mpi_uint kWordRemainderLimit = mbedtls_mpi_uint{1} << (sizeof(mbedtls_mpi_uint) * 4);

// x as one limb; false when it does not fit one.
bool AsWord(const mbedtls_mpi &x, mbedtls_mpi_uint &word) noexcept {
    unsigned char bytes[sizeof(mbedtls_mpi_uint)] = {};
    if (mbedtls_mpi_write_binary(&x, bytes, sizeof bytes) != 0) return false;
    word = 0;
    for (unsigned char byte : bytes) word = word << 8 | byte;
    return true;
}

// G = gcd(e, h) = 1. For e > 0, gcd(e, h) = gcd(e, h mod e): after that
// first step of Euclid's algorithm both numbers fit a limb, and the rest of
// the gcd is word arithmetic (std::gcd) instead of mbedtls_mpi_gcd, whose
// binary loop costs about a microsecond even on one-limb numbers.
bool CoprimeToExponent(const mbedtls_mpi &e, const mbedtls_mpi &h) noexcept {
    mbedtls_mpi_uint exponent = 0;
    if (mbedtls_mpi_cmp_int(&e, 0) <= 0 || !AsWord(e, exponent)) {
        Mpi divisor;  // not reached for a public check's e: the full-size gcd
        return mbedtls_mpi_gcd(divisor.get(), &e, &h) == 0 && mbedtls_mpi_cmp_int(divisor.get(), 1) == 0;
    }
    mbedtls_mpi_uint remainder = 0;
    if (exponent <= kWordRemainderLimit) {
        if (mbedtls_mpi_mod_int(&remainder, &h, static_cast<mbedtls_mpi_sint>(exponent)) != 0) return false;
    } else {
        Mpi wide;  // below e, so it fits a limb as e does
        if (mbedtls_mpi_mod_mpi(wide.get(), &h, &e) != 0 || !AsWord(*wide.get(), remainder)) return false;
    }
    return std::gcd(exponent, remainder) == 1;  // gcd(e, 0) = e
}

}  // namespace

bool CheckPublicKey(const MbedKey &key) noexcept {
    const std::size_t modulusBits = mbedtls_mpi_bitlen(key.n.get());
    const std::size_t exponentBits = mbedtls_mpi_bitlen(key.e.get());
    return MeetsPublicCriteria(mbedtls_mpi_get_bit(key.n.get(), 0) == 1, mbedtls_mpi_get_bit(key.e.get(), 0) == 1,
                               modulusBits, exponentBits);
}

bool CheckPrivateKey(const MbedKey &key) noexcept {
    if (!CheckPublicKey(key)) return false;

    // Two scratch integers serve every step, so their storage is allocated
    // once and reused.
    Mpi a, b;
    if (mbedtls_mpi_mul_mpi(a.get(), key.p.get(), key.q.get()) != 0 ||  // PQ = p * q
        mbedtls_mpi_cmp_mpi(a.get(), key.n.get()) != 0) {
        return false;
    }

    Mpi totient;  // H = (p - 1)(q - 1)
    if (mbedtls_mpi_sub_int(a.get(), key.p.get(), 1) != 0 || mbedtls_mpi_sub_int(b.get(), key.q.get(), 1) != 0 ||
        mbedtls_mpi_mul_mpi(totient.get(), a.get(), b.get()) != 0) {
        return false;
    }

    // I = d * e mod H; fails for H = 0
    if (mbedtls_mpi_mul_mpi(a.get(), key.d.get(), key.e.get()) != 0 ||
        mbedtls_mpi_mod_mpi(b.get(), a.get(), totient.get()) != 0 || mbedtls_mpi_cmp_int(b.get(), 1) != 0) {
        return false;
    }

    return CoprimeToExponent(*key.e.get(), *totient.get());  // G = gcd(e, H)
}

}  // namespace calvorn::mbedpath
