// Owning handle for an Mbed TLS multi-precision integer: initialised on
// construction, freed (and wiped) on destruction, on every path.
#pragma once

#include <mbedtls/bignum.h>

namespace calvorn {

class Mpi {
public:
    Mpi() noexcept { mbedtls_mpi_init(&value_); }
    ~Mpi() { mbedtls_mpi_free(&value_); }
    Mpi(const Mpi &) = delete;
    Mpi &operator=(const Mpi &) = delete;

    mbedtls_mpi *get() noexcept { return &value_; }
    const mbedtls_mpi *get() const noexcept { return &value_; }

private:
    mbedtls_mpi value_;
};

}  // namespace calvorn
