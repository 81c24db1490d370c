/*
 * Turns a key record into PEM by rebuilding an Mbed TLS key from it and letting Mbed TLS write the
 * text. RsaFromRecord checks the private key in both cases, so even a public export needs a
 * consistent private record.
 */
#include "keys/key_export.hpp"

#include "keys/mbed_handles.hpp"

#include <mbedtls/pk.h>

#include <cstring>

namespace calvorn::tool {

namespace {

bool CrtDiffers(const KeyRecord &key, const mbedtls_rsa_context *rsa) {
    KeyParts record;
    PartsFromRecord(key, record);
    Mpi dP, dQ, qInv;
    // RsaFromRecord does not import the record's CRT values, so these are the ones Mbed TLS
    // derived, and a difference points to the record.
    CheckMbed(mbedtls_rsa_export_crt(rsa, dP.get(), dQ.get(), qInv.get()), "cannot read the CRT values");
    return mbedtls_mpi_cmp_mpi(dP.get(), record.dP.get()) != 0 || mbedtls_mpi_cmp_mpi(dQ.get(), record.dQ.get()) != 0 ||
           mbedtls_mpi_cmp_mpi(qInv.get(), record.qInv.get()) != 0;
}

}  // namespace

ExportedPem ExportPem(const KeyRecord &key, ExportKind kind) {
    PkContext pk;
    CheckMbed(mbedtls_pk_setup(pk.get(), mbedtls_pk_info_from_type(MBEDTLS_PK_RSA)), "cannot set up the key");
    mbedtls_rsa_context *rsa = mbedtls_pk_rsa(*pk.get());
    RsaFromRecord(key, rsa);

    Bytes pem(16384);
    const int ret = kind == ExportKind::kPublic ? mbedtls_pk_write_pubkey_pem(pk.get(), pem.data(), pem.size())
                                                : mbedtls_pk_write_key_pem(pk.get(), pem.data(), pem.size());
    CheckMbed(ret, "cannot write the key as PEM");
    // The writers return 0 rather than a length and end the text with a NUL, so strlen finds the
    // size.
    pem.resize(std::strlen(reinterpret_cast<const char *>(pem.data())));
    const bool recomputed = kind == ExportKind::kPrivate && CrtDiffers(key, rsa);
    return {std::move(pem), recomputed};
}

}  // namespace calvorn::tool
