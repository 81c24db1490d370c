#include "keys/key_export.hpp"

#include "keys/mbed_handles.hpp"

#include <mbedtls/pk.h>

#include <cstring>

namespace calvorn::tool {

Bytes ExportPem(const KeyRecord &key, ExportKind kind) {
    PkContext pk;
    CheckMbed(mbedtls_pk_setup(pk.get(), mbedtls_pk_info_from_type(MBEDTLS_PK_RSA)), "cannot set up the key");
    RsaFromRecord(key, mbedtls_pk_rsa(*pk.get()));

    Bytes pem(16384);
    const int ret = kind == ExportKind::kPublic ? mbedtls_pk_write_pubkey_pem(pk.get(), pem.data(), pem.size())
                                                : mbedtls_pk_write_key_pem(pk.get(), pem.data(), pem.size());
    CheckMbed(ret, "cannot write the key as PEM");
    pem.resize(std::strlen(reinterpret_cast<const char *>(pem.data())));
    return pem;
}

}  // namespace calvorn::tool
