/*
 * Hashes zero octets; the array only gives the call a valid pointer.
 */
#include "frame/mbedtls_compat.hpp"
#include "rsa/oaep.hpp"

namespace calvorn {

Status OAEP_LabelHash(uint8_t lHash[kOaepHashLen]) noexcept {
    static const uint8_t kEmptyLabel[1] = {0};
    return mbed::Sha256(kEmptyLabel, 0, lHash);
}

}  // namespace calvorn
