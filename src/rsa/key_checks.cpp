/*
 * Sends both key checks to the arithmetic the working key uses: null kernels selects its mbed
 * member, otherwise its engine member.
 */
#include "rsa/key_checks.hpp"

namespace calvorn {

bool RSA_CheckPublicKey(const RSA_WorkingKey &key) noexcept {
    return key.kernels == nullptr ? mbedpath::CheckPublicKey(key.mbed) : arith::Engine_CheckPublicKey(key.engine);
}

bool RSA_CheckPrivateKey(const RSA_WorkingKey &key) noexcept {
    return key.kernels == nullptr ? mbedpath::CheckPrivateKey(key.mbed) : arith::Engine_CheckPrivateKey(key.engine);
}

}  // namespace calvorn
