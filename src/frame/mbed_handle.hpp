// Owning handle for an Mbed TLS object: initialised on construction, freed on
// destruction (Mbed TLS wipes what it frees), on every path. The library and
// the tool both hold their Mbed TLS objects this way.
#pragma once

#include <mbedtls/aes.h>
#include <mbedtls/bignum.h>
#include <mbedtls/sha256.h>

namespace calvorn {

template <typename Object, void (*Init)(Object *), void (*Free)(Object *)>
class MbedHandle {
public:
    MbedHandle() noexcept { Init(&object_); }
    ~MbedHandle() { Free(&object_); }
    MbedHandle(const MbedHandle &) = delete;
    MbedHandle &operator=(const MbedHandle &) = delete;

    Object *get() noexcept { return &object_; }
    const Object *get() const noexcept { return &object_; }

private:
    Object object_;
};

using Mpi = MbedHandle<mbedtls_mpi, mbedtls_mpi_init, mbedtls_mpi_free>;
using AesContext = MbedHandle<mbedtls_aes_context, mbedtls_aes_init, mbedtls_aes_free>;
using Sha256Context = MbedHandle<mbedtls_sha256_context, mbedtls_sha256_init, mbedtls_sha256_free>;

}  // namespace calvorn
