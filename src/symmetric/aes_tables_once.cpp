#include "symmetric/aes_tables_once.hpp"

#include <mbedtls/aes.h>  // brings in the configuration (MBEDTLS_AES_ROM_TABLES)

namespace calvorn {

#if !defined(MBEDTLS_AES_ROM_TABLES)
namespace {

// One key set-up under an all-zero key: Mbed TLS builds its tables on the way
// (and, with AES-NI, caches its CPU-feature probe). The context holds nothing
// of a caller's and is released at once.
bool BuildTablesOnce() noexcept {
    mbedtls_aes_context context;
    mbedtls_aes_init(&context);
    static const unsigned char kZeroKey[16] = {};
    (void)mbedtls_aes_setkey_enc(&context, kZeroKey, 128);
    mbedtls_aes_free(&context);
    return true;
}

}  // namespace
#endif

void AES_EnsureTables() noexcept {
#if !defined(MBEDTLS_AES_ROM_TABLES)
    // A function-local static: its initialisation runs once, on first use,
    // and every other thread blocks until it has completed (C++11 [stmt.dcl]).
    static const bool tablesBuilt = BuildTablesOnce();
    (void)tablesBuilt;
#endif
}

}  // namespace calvorn
