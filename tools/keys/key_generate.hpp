// Fresh RSA keys from Mbed TLS, seeded from the operating system's entropy.
#pragma once

#include "keys/key_record.hpp"

namespace calvorn::tool {

void GenerateKey(unsigned bits, int exponent, KeyRecord &out);

}  // namespace calvorn::tool
