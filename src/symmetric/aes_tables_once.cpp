#include "symmetric/aes_tables_once.hpp"

#include "frame/mbed_handle.hpp"  // brings in the configuration (MBEDTLS_AES_ROM_TABLES)
#include "frame/run_once.hpp"

namespace calvorn {

#if !defined(MBEDTLS_AES_ROM_TABLES)
namespace {

OnceFlag tablesOnce = CALVORN_ONCE_INIT;

// One key set-up under an all-zero key: Mbed TLS builds its tables on the way
// (and, with AES-NI, caches its CPU-feature probe). The context holds nothing
// of a caller's and is released at once.
void BuildTables() {
    AesContext context;
    static const unsigned char kZeroKey[16] = {};
    (void)mbedtls_aes_setkey_enc(context.get(), kZeroKey, 128);
}

}  // namespace
#endif

void AES_EnsureTables() noexcept {
#if !defined(MBEDTLS_AES_ROM_TABLES)
    RunOnce(tablesOnce, BuildTables);
#endif
}

}  // namespace calvorn
