/*
 * Generates an RSA key with Mbed TLS, lays its numbers into the caller's record and optionally
 * saves the pair as PEM. One seeded random generator serves both the key and the extra random
 * bytes the caller asks for. Errors travel in a single ret value: once it is nonzero the later
 * steps are skipped, and control still falls through to the frees at the end.
 */
#include "demo_key.h"

#include <mbedtls/bignum.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/pk.h>
#include <mbedtls/rsa.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

/* Writes value little-endian into the low `len` bytes of a record field. */
static int put_field(uint8_t *field, size_t len, const mbedtls_mpi *value) {
    /* Pads the unused high bytes of the field with zeros, and returns an error if the value needs
       more than len bytes. */
    return mbedtls_mpi_write_binary_le(value, field, len);
}

/*
 * The record's d must satisfy d*e = 1 mod (p-1)(q-1), so it is recomputed
 * from p, q and e rather than taken from the key generator (which reduces
 * modulo the lcm).
 */
static int fill_record(RSA_KeyRecord *record, int keyUnits, mbedtls_rsa_context *rsa) {
    mbedtls_mpi n, p, q, d, e, dp, dq, qp, p1, q1, h;
    /* Bytes per prime: keyUnits 2 gives 128, so n and d take 256 and fill their fields exactly. A
       keyUnits above 2 would write past them. */
    size_t half = (size_t)(64 * keyUnits);
    uint8_t e_bytes[4];
    int ret;

    mbedtls_mpi_init(&n);
    mbedtls_mpi_init(&p);
    mbedtls_mpi_init(&q);
    mbedtls_mpi_init(&d);
    mbedtls_mpi_init(&e);
    mbedtls_mpi_init(&dp);
    mbedtls_mpi_init(&dq);
    mbedtls_mpi_init(&qp);
    mbedtls_mpi_init(&p1);
    mbedtls_mpi_init(&q1);
    mbedtls_mpi_init(&h);

    memset(record, 0, sizeof *record);
    ret = mbedtls_rsa_export(rsa, &n, &p, &q, NULL, &e);
    /* These stay right for the recomputed d, since both forms of d agree modulo p-1 and q-1. With
       p=5, q=11, e=3, the lcm 20 gives d=7 and the product 40 gives d=27; both leave 3 mod 4 and 7
       mod 10. */
    if (ret == 0) ret = mbedtls_rsa_export_crt(rsa, &dp, &dq, &qp);
    if (ret == 0) ret = mbedtls_mpi_sub_int(&p1, &p, 1);
    if (ret == 0) ret = mbedtls_mpi_sub_int(&q1, &q, 1);
    if (ret == 0) ret = mbedtls_mpi_mul_mpi(&h, &p1, &q1);
    if (ret == 0) ret = mbedtls_mpi_inv_mod(&d, &e, &h);
    if (ret == 0) ret = put_field(record->n, 2 * half, &n);
    if (ret == 0) ret = put_field(record->d, 2 * half, &d);
    if (ret == 0) ret = put_field(record->p, half, &p);
    if (ret == 0) ret = put_field(record->q, half, &q);
    if (ret == 0) ret = put_field(record->dP, half, &dp);
    if (ret == 0) ret = put_field(record->dQ, half, &dq);
    if (ret == 0) ret = put_field(record->qInv, half, &qp);
    /* Going through bytes and shifts makes the word independent of the host's byte order: 65537
       becomes 1, 0, 1, 0 and is joined as 1 + (1 << 16). */
    if (ret == 0) ret = mbedtls_mpi_write_binary_le(&e, e_bytes, sizeof e_bytes);
    if (ret == 0) {
        record->e =
            (uint32_t)e_bytes[0] | (uint32_t)e_bytes[1] << 8 | (uint32_t)e_bytes[2] << 16 | (uint32_t)e_bytes[3] << 24;
    }

    mbedtls_mpi_free(&n);
    mbedtls_mpi_free(&p);
    mbedtls_mpi_free(&q);
    mbedtls_mpi_free(&d);
    mbedtls_mpi_free(&e);
    mbedtls_mpi_free(&dp);
    mbedtls_mpi_free(&dq);
    mbedtls_mpi_free(&qp);
    mbedtls_mpi_free(&p1);
    mbedtls_mpi_free(&q1);
    mbedtls_mpi_free(&h);
    return ret;
}

/* Writes a PEM string to dir/name; the private key only for its owner. */
static int write_pem(const char *dir, const char *name, const unsigned char *pem, int secret) {
    char path[4096];
    FILE *file;
    int ok;
    snprintf(path, sizeof path, "%s/%s", dir, name);
    file = fopen(path, "w");
    if (!file) return -1;
    if (secret) chmod(path, 0600);
    ok = fputs((const char *)pem, file) >= 0;
    /* fclose comes first so the file is closed even after a failed write, and because buffered
       data may only fail on closing. */
    return fclose(file) == 0 && ok ? 0 : -1;
}

int demo_make_key(RSA_KeyRecord *record, int keyUnits, const char *dir, unsigned char *random, size_t randomLen) {
    static const char personal[] = "calvorn demo host";
    static unsigned char pem[8192];
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_pk_context pk;
    int ret;

    /* All three contexts are initialised before anything can fail, so the frees below are valid on
       every path. */
    mbedtls_entropy_init(&entropy);
    mbedtls_ctr_drbg_init(&drbg);
    mbedtls_pk_init(&pk);

    ret = mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, (const unsigned char *)personal,
                                sizeof personal - 1);
    if (ret == 0) ret = mbedtls_pk_setup(&pk, mbedtls_pk_info_from_type(MBEDTLS_PK_RSA));
    if (ret == 0)
        ret =
            mbedtls_rsa_gen_key(mbedtls_pk_rsa(pk), mbedtls_ctr_drbg_random, &drbg, (unsigned)(1024 * keyUnits), 65537);
    if (ret == 0) ret = fill_record(record, keyUnits, mbedtls_pk_rsa(pk));
    if (ret == 0 && randomLen > 0) ret = mbedtls_ctr_drbg_random(&drbg, random, randomLen);
    if (ret == 0 && dir) {
        ret = mbedtls_pk_write_pubkey_pem(&pk, pem, sizeof pem);
        if (ret == 0) ret = write_pem(dir, "public.pem", pem, 0);
        if (ret == 0) ret = mbedtls_pk_write_key_pem(&pk, pem, sizeof pem);
        if (ret == 0) ret = write_pem(dir, "private.pem", pem, 1);
        /* The buffer is static and outlives the call, so it is cleared whether or not the writes
           succeeded. */
        memset(pem, 0, sizeof pem);
    }

    mbedtls_pk_free(&pk);
    mbedtls_ctr_drbg_free(&drbg);
    mbedtls_entropy_free(&entropy);
    return ret;
}
