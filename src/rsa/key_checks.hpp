// The consistency checks every RSA call runs on its working key.
#pragma once

#include "rsa/working_key.hpp"

namespace calvorn {

// n odd, e odd, 128 <= bits(n) <= 4096, 2 <= bits(e) <= 64.
bool RSA_CheckPublicKey(const RSA_WorkingKey &key) noexcept;

// The public criteria, then p*q = n, d*e mod (p-1)(q-1) = 1 and
// gcd(e, (p-1)(q-1)) = 1. The modulus is the product (p-1)(q-1), not the
// lcm. Any arithmetic failure (exhausted memory on the "mbedtls" path, p or
// q equal to 1) fails.
bool RSA_CheckPrivateKey(const RSA_WorkingKey &key) noexcept;

}  // namespace calvorn
