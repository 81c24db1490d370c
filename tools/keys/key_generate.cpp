/*
 * Seeds a new generator for each call, has Mbed TLS make the key, and stores it through
 * RecordFromRsa, which recomputes d.
 */
#include "keys/key_generate.hpp"

#include "keys/mbed_handles.hpp"

namespace calvorn::tool {

void GenerateKey(unsigned bits, int exponent, KeyRecord &out) {
    SystemRandom random;
    RsaContext rsa;
    CheckMbed(mbedtls_rsa_gen_key(rsa.get(), mbedtls_ctr_drbg_random, random.get(), bits, exponent),
              "key generation failed");
    RecordFromRsa(rsa.get(), out);
}

}  // namespace calvorn::tool
