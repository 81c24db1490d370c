// The portable SHA path: Mbed TLS's one-shot digests. Its copies of the
// message may pass through XMM registers; they are cleared here.
#include "symmetric/sha_paths.hpp"

#include "frame/mbedtls_compat.hpp"
#include "frame/vector_registers.hpp"

namespace calvorn {

// The one-shot digests fail only for an alternative Mbed TLS implementation;
// the exports have no failure result.
void SHA1_MbedTls(const uint8_t *input, std::size_t length, uint8_t *digest) noexcept {
    (void)mbed::Sha1(input, length, digest);
    ClearVectorRegisters();
}
void SHA256_MbedTls(const uint8_t *input, std::size_t length, uint8_t *digest) noexcept {
    (void)mbed::Sha256(input, length, digest);
    ClearVectorRegisters();
}

}  // namespace calvorn
