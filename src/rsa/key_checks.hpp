// The consistency checks every RSA call runs on its working key.
#pragma once

#include "rsa/key_criteria.hpp"
#include "rsa/working_key.hpp"

namespace calvorn {

// n odd, e odd, bits(n) and bits(e) within rsa/key_criteria.hpp's bounds.
bool RSA_CheckPublicKey(const RSA_WorkingKey &key) noexcept;

// The public criteria, then p*q = n, d*e mod (p-1)(q-1) = 1 and
// gcd(e, (p-1)(q-1)) = 1. The modulus is the product (p-1)(q-1), not the
// lcm. Any arithmetic failure (exhausted memory on the "mbedtls" path, p or
// q equal to 1) fails.
bool RSA_CheckPrivateKey(const RSA_WorkingKey &key) noexcept;

}  // namespace calvorn
