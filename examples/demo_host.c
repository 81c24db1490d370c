/*
 * A host program of the library, in plain C: it makes a fresh RSA key with
 * Mbed TLS, fills an RSA_KeyRecord the way any host would, and runs the
 * library's exports.
 */
#include "calvorn.h"

#include <mbedtls/bignum.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/rsa.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int fail(const char *what) {
    fprintf(stderr, "demo: %s\n", what);
    return EXIT_FAILURE;
}

static void print_hex(const char *label, const uint8_t *data, size_t len) {
    size_t shown = len < 16 ? len : 16;
    printf("  %-22s", label);
    for (size_t i = 0; i < shown; ++i) printf("%02x", data[i]);
    printf(len > shown ? "... (%zu bytes)\n" : " (%zu bytes)\n", len);
}

/* Writes value little-endian into the low `len` bytes of a record field. */
static int put_field(uint8_t *field, size_t len, const mbedtls_mpi *value) {
    return mbedtls_mpi_write_binary_le(value, field, len);
}

/*
 * A fresh key of 1024 * keyUnits bits in a record. The record's d must
 * satisfy d*e = 1 mod (p-1)(q-1), so it is recomputed from p, q and e rather
 * than taken from the key generator (which reduces modulo the lcm).
 */
static int make_record(RSA_KeyRecord *record, int keyUnits) {
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_rsa_context rsa;
    mbedtls_mpi n, p, q, d, e, dp, dq, qp, p1, q1, h;
    const char *personal = "calvorn demo host";
    size_t half = (size_t)(64 * keyUnits);
    uint8_t e_bytes[4];
    int ret;

    mbedtls_entropy_init(&entropy);
    mbedtls_ctr_drbg_init(&drbg);
    mbedtls_rsa_init(&rsa, MBEDTLS_RSA_PKCS_V15, 0);
    mbedtls_mpi_init(&n); mbedtls_mpi_init(&p); mbedtls_mpi_init(&q); mbedtls_mpi_init(&d);
    mbedtls_mpi_init(&e); mbedtls_mpi_init(&dp); mbedtls_mpi_init(&dq); mbedtls_mpi_init(&qp);
    mbedtls_mpi_init(&p1); mbedtls_mpi_init(&q1); mbedtls_mpi_init(&h);

    memset(record, 0, sizeof *record);
    ret = mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy,
                                (const unsigned char *)personal, strlen(personal));
    if (ret == 0) ret = mbedtls_rsa_gen_key(&rsa, mbedtls_ctr_drbg_random, &drbg,
                                            (unsigned)(1024 * keyUnits), 65537);
    if (ret == 0) ret = mbedtls_rsa_export(&rsa, &n, &p, &q, NULL, &e);
    if (ret == 0) ret = mbedtls_rsa_export_crt(&rsa, &dp, &dq, &qp);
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
    if (ret == 0) ret = mbedtls_mpi_write_binary_le(&e, e_bytes, sizeof e_bytes);
    if (ret == 0) {
        record->e = (uint32_t)e_bytes[0] | (uint32_t)e_bytes[1] << 8 |
                    (uint32_t)e_bytes[2] << 16 | (uint32_t)e_bytes[3] << 24;
    }

    mbedtls_mpi_free(&n); mbedtls_mpi_free(&p); mbedtls_mpi_free(&q); mbedtls_mpi_free(&d);
    mbedtls_mpi_free(&e); mbedtls_mpi_free(&dp); mbedtls_mpi_free(&dq); mbedtls_mpi_free(&qp);
    mbedtls_mpi_free(&p1); mbedtls_mpi_free(&q1); mbedtls_mpi_free(&h);
    mbedtls_rsa_free(&rsa);
    mbedtls_ctr_drbg_free(&drbg);
    mbedtls_entropy_free(&entropy);
    return ret;
}

/* Encrypts with one key, decrypts with the other, and checks the message. */
static int round_trip(const RSA_KeyRecord *record, int keyUnits, int sealWith, const char *label) {
    static const char message[] = "a short message for the host";
    const int32_t messageLen = (int32_t)strlen(message);
    uint8_t ciphertext[256];
    uint8_t recovered[256];
    int32_t ciphertextLen = 0;
    int32_t recoveredLen = 0;

    if (RSA_Encryption(*record, sealWith, (const uint8_t *)message, messageLen, ciphertext,
                       &ciphertextLen, keyUnits, PADDING_PKCS1_V15) != 0) {
        return fail("RSA_Encryption failed");
    }
    if (RSA_Decryption(*record, sealWith == KEY_PUBLIC ? KEY_PRIVATE : KEY_PUBLIC, ciphertext,
                       ciphertextLen, recovered, &recoveredLen, keyUnits, PADDING_PKCS1_V15) != 0) {
        return fail("RSA_Decryption failed");
    }
    if (recoveredLen != messageLen || memcmp(recovered, message, (size_t)messageLen) != 0) {
        return fail("round trip changed the message");
    }
    printf("%s\n", label);
    print_hex("ciphertext", ciphertext, (size_t)ciphertextLen);
    printf("  %-22s\"%.*s\"\n", "recovered", (int)recoveredLen, (const char *)recovered);
    return EXIT_SUCCESS;
}

int main(void) {
    int keyUnits;
    /* The padding octets come from rand(): a host seeds it as it sees fit. */
    srand((unsigned)time(NULL));

    for (keyUnits = 1; keyUnits <= 2; ++keyUnits) {
        RSA_KeyRecord record;
        if (make_record(&record, keyUnits) != 0) return fail("key generation failed");
        printf("== RSA-%d key (keyUnits %d, e = %u) ==\n", 1024 * keyUnits, keyUnits, (unsigned)record.e);
        if (round_trip(&record, keyUnits, KEY_PUBLIC, "PKCS#1 v1.5: public key seals, private key opens") ||
            round_trip(&record, keyUnits, KEY_PRIVATE, "PKCS#1 v1.5: private key seals, public key opens")) {
            return EXIT_FAILURE;
        }
        memset(&record, 0, sizeof record);
    }
    printf("demo: all exports behaved as expected\n");
    return EXIT_SUCCESS;
}
