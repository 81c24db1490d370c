// Owning handles for the Mbed TLS contexts the tool uses: the library's
// own (frame/mbed_handle.hpp) and more of the same MbedHandle. Each is
// initialised on construction and freed on destruction, on every path.
#pragma once

#include "frame/mbed_handle.hpp"

#include <mbedtls/bignum.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/md.h>
#include <mbedtls/pk.h>

namespace calvorn::tool {

using calvorn::MbedHandle;

using calvorn::Mpi;
using MdContext = MbedHandle<mbedtls_md_context_t, mbedtls_md_init, mbedtls_md_free>;
using PkContext = MbedHandle<mbedtls_pk_context, mbedtls_pk_init, mbedtls_pk_free>;
using Entropy = MbedHandle<mbedtls_entropy_context, mbedtls_entropy_init, mbedtls_entropy_free>;
using CtrDrbg = MbedHandle<mbedtls_ctr_drbg_context, mbedtls_ctr_drbg_init, mbedtls_ctr_drbg_free>;

using calvorn::RsaContext;

// A deterministic random bit generator seeded from the operating system's
// entropy sources.
class SystemRandom {
public:
    SystemRandom();
    mbedtls_ctr_drbg_context *get() noexcept { return drbg_.get(); }

private:
    Entropy entropy_;
    CtrDrbg drbg_;
};

// Throws ToolError with `what` and Mbed TLS's text for `code` when code != 0.
void CheckMbed(int code, const char *what);

}  // namespace calvorn::tool
