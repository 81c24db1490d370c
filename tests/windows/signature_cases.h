/*
 * The PKCS#1 v1.5 signatures that the DLL must produce byte for byte as the
 * Linux library does: one per hash identifier, each over a fixed "digest"
 * (the library signs what it is given; it does not hash). Shared by the
 * Linux program that records the expected signatures and the Windows host
 * test that compares against them.
 */
#ifndef CALVORN_SIGNATURE_CASES_H
#define CALVORN_SIGNATURE_CASES_H

#include "calvorn.h"

typedef struct SignatureCase {
    int32_t hashId;
    int32_t inputLen; /* the digest length for hashId, any length for RAW */
} SignatureCase;

static const SignatureCase SIGNATURE_CASES[] = {
    {SIG_HASH_RAW, 36}, {SIG_HASH_MD2, 16},  {SIG_HASH_MD4, 16},
    {SIG_HASH_MD5, 16}, {SIG_HASH_SHA1, 20}, {SIG_HASH_SHA256, 32},
};
#define SIGNATURE_CASE_COUNT (sizeof SIGNATURE_CASES / sizeof SIGNATURE_CASES[0])

/* The signed bytes: 0x00, 0x07, 0x0e, ... (i * 7 mod 256). */
static void signature_case_input(uint8_t *input, int32_t inputLen) {
    int32_t i;
    for (i = 0; i < inputLen; ++i) input[i] = (uint8_t)(i * 7);
}

#endif
