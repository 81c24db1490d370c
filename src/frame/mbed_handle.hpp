// Owning handle for an Mbed TLS object: initialised on construction, freed on
// destruction (Mbed TLS wipes what it frees), on every path. The library,
// the tool and the benchmark all hold their Mbed TLS objects this way.
#pragma once

#include <mbedtls/aes.h>
#include <mbedtls/bignum.h>
#include <mbedtls/rsa.h>
#include <mbedtls/sha256.h>
#include <mbedtls/version.h>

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

// mbedtls_rsa_init takes the padding too in 2.28 (PKCS#1 v1.5 here; change
// it with mbedtls_rsa_set_padding), so it gets its own class.
class RsaContext {
public:
#if MBEDTLS_VERSION_MAJOR >= 3
    RsaContext() noexcept {
        mbedtls_rsa_init(&context_);
    }
#else
    RsaContext() noexcept {
        mbedtls_rsa_init(&context_, MBEDTLS_RSA_PKCS_V15, 0);
    }
#endif
    ~RsaContext() {
        mbedtls_rsa_free(&context_);
    }
    RsaContext(const RsaContext &) = delete;
    RsaContext &operator=(const RsaContext &) = delete;

    mbedtls_rsa_context *get() noexcept {
        return &context_;
    }

private:
    mbedtls_rsa_context context_;
};

}  // namespace calvorn
