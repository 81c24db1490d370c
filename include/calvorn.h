/*
 * calvorn.h - public interface of the Calvorn cryptographic services library.
 *
 * Nine plain C functions: RSA (PKCS#1 v1.5, OAEP-SHA-256, PSS-SHA-256),
 * AES-ECB on whole blocks, SHA-1/SHA-256 and a CRC-16. Every buffer belongs
 * to the caller, who sizes it as stated below; no function takes an output
 * capacity. RSA and AES functions return 0 on success and -1 on any failure;
 * the digest and CRC functions always return 0.
 *
 * Compiles as C99 and as C++.
 */
/* clang-format off: the public header is aligned by hand for its readers. */
#ifndef CALVORN_H
#define CALVORN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Export decoration and calling convention. On 32-bit Windows the exports
 * use the C calling convention (caller removes the arguments). */
#if defined(_WIN32)
#define CALVORN_CALL __cdecl
#if defined(CALVORN_BUILDING)
#define CALVORN_API
#else
#define CALVORN_API __declspec(dllimport)
#endif
#else
#define CALVORN_CALL
#if defined(CALVORN_BUILDING)
#define CALVORN_API __attribute__((visibility("default")))
#else
#define CALVORN_API
#endif
#endif

/* Key selector: 0 applies the public exponent, any other value the private
 * key (CRT form). */
#define KEY_PUBLIC 0
#define KEY_PRIVATE 1

/* Padding selector. */
#define PADDING_PKCS1_V15 0 /* encryption, decryption, signing, verification */
#define PADDING_OAEP 1      /* encryption and decryption: SHA-256, MGF1-SHA-256, empty label */
#define PADDING_PSS 2       /* signing only: SHA-256, MGF1-SHA-256, 32-byte salt */

/* Hash identifiers for PKCS#1 v1.5 signatures (the DigestInfo placed before
 * the digest; RAW signs the caller's bytes as they are). */
#define SIG_HASH_RAW 0    /* inputLen bytes, no DigestInfo */
#define SIG_HASH_MD2 1    /* 16-byte digest */
#define SIG_HASH_MD4 2    /* 16-byte digest */
#define SIG_HASH_MD5 3    /* 16-byte digest */
#define SIG_HASH_SHA1 4   /* 20-byte digest */
#define SIG_HASH_SHA256 5 /* 32-byte digest */

/*
 * RSA key record: 1264 bytes, passed by value. Each RSA function wipes its
 * own copy before it returns; the caller's record is never modified, so the
 * caller wipes it when done (with a wipe the compiler keeps, not a plain
 * memset before the record goes out of scope). Every integer is unsigned and
 * stored least significant byte first. With keyUnits k (1 or 2: a 1024- or
 * 2048-bit modulus) only the low 128*k bytes of n and d and the low 64*k
 * bytes of p, q, dP, dQ and qInv are read; e is always the whole word.
 * Every RSA call needs the complete private key, also for public-key work,
 * and d must satisfy d*e = 1 mod (p-1)(q-1).
 */
typedef struct RSA_KeyRecord {
    uint8_t reserved[108]; /* never read */
    uint8_t n[256];        /* modulus */
    uint32_t e;            /* public exponent */
    uint8_t d[256];        /* private exponent */
    uint8_t p[128];        /* first prime factor */
    uint8_t q[128];        /* second prime factor */
    uint8_t dP[128];       /* d mod (p-1) */
    uint8_t dQ[128];       /* d mod (q-1) */
    uint8_t qInv[128];     /* q^-1 mod p */
} RSA_KeyRecord;

/* Modulus length in bytes for keyUnits k: every RSA block is this long. */
#define CALVORN_MODULUS_LEN(k) (128 * (k))

/* Encrypts inputLen bytes into one block. output: 128*keyUnits bytes.
 * Longest message: 128*keyUnits - 11 (v1.5), 128*keyUnits - 66 (OAEP).
 * *outputLen receives 128*keyUnits. input and output may overlap in any way,
 * in place included. A refused argument leaves output untouched; a failure
 * after the block was laid out leaves its 128*keyUnits bytes zero. 0 or -1. */
CALVORN_API int32_t CALVORN_CALL RSA_Encryption(RSA_KeyRecord key, int32_t keySelector, const uint8_t *input,
                                                int32_t inputLen, uint8_t *output, int32_t *outputLen, int32_t keyUnits,
                                                int32_t padding);

/* Decrypts one block of 128*keyUnits bytes at input (inputLen is ignored).
 * output must have room for 128*keyUnits bytes; *outputLen receives the
 * message length. input and output may overlap in any way, in place
 * included; output is untouched on failure. 0 or -1. */
CALVORN_API int32_t CALVORN_CALL RSA_Decryption(RSA_KeyRecord key, int32_t keySelector, const uint8_t *input,
                                                int32_t inputLen, uint8_t *output, int32_t *outputLen, int32_t keyUnits,
                                                int32_t padding);

/* Signs a caller-computed digest (its length follows from hashId; inputLen
 * bytes with SIG_HASH_RAW; 32 bytes of SHA-256 with PADDING_PSS).
 * output: 128*keyUnits bytes; *outputLen receives 128*keyUnits. input and
 * output may overlap in any way, in place included. A refused argument
 * leaves output untouched; a failure after the block was laid out leaves its
 * 128*keyUnits bytes zero. 0 or -1. */
CALVORN_API int32_t CALVORN_CALL RSA_Sign(RSA_KeyRecord key, int32_t keySelector, const uint8_t *input,
                                          int32_t inputLen, uint8_t *output, int32_t *outputLen, int32_t keyUnits,
                                          int32_t padding, int32_t hashId);

/* Verifies a PKCS#1 v1.5 signature of 128*keyUnits bytes against the expected
 * digest (inputLen is used only with SIG_HASH_RAW). Writes nothing, so input
 * and signature may overlap. 0 when the signature is valid, -1 otherwise. */
CALVORN_API int32_t CALVORN_CALL RSA_Verfiy(RSA_KeyRecord key, int32_t keySelector, const uint8_t *input,
                                            int32_t inputLen, const uint8_t *signature, int32_t keyUnits,
                                            int32_t padding, int32_t hashId);

/* AES-ECB over inputLen bytes (a multiple of 16) with a 16-, 24- or 32-byte
 * key. output: inputLen bytes. In place works (output equal to input), and
 * so does output starting before input; output starting inside input past
 * its start does not. No padding is added. 0 or -1; output untouched on
 * failure. */
CALVORN_API int32_t CALVORN_CALL AES_Encryption(const uint8_t *input, int32_t inputLen, uint8_t *output,
                                                const uint8_t *key, int32_t keyLen);
CALVORN_API int32_t CALVORN_CALL AES_Decryption(const uint8_t *input, int32_t inputLen, uint8_t *output,
                                                const uint8_t *key, int32_t keyLen);

/* SHA-1 of inputLen bytes (a non-positive length hashes the empty message).
 * output: 20 bytes. Always 0. */
CALVORN_API int32_t CALVORN_CALL HASH_1_Encrypt(const uint8_t *input, int32_t inputLen, uint8_t *output);

/* SHA-256 of inputLen bytes (unsigned: up to 2^32 - 1). output: 32 bytes.
 * Always 0. */
CALVORN_API int32_t CALVORN_CALL HASH_256_Encrypt(const uint8_t *input, uint32_t inputLen, uint8_t *output);

/* Reflected CRC-16, polynomial 0x8005, no final XOR, starting from crcInit
 * (0x0000: CRC-16/ARC, 0xFFFF: CRC-16/MODBUS). Pass a result as crcInit to
 * continue over the next piece. Always 0. */
CALVORN_API int32_t CALVORN_CALL CRC16(uint16_t crcInit, const uint8_t *input, uint32_t inputLen, uint16_t *crcOut);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The record's layout is part of the interface: check it wherever the header
 * is compiled (a negative array size stops a C99 build, static_assert C++). */
#include <stddef.h>
#if defined(__cplusplus)
#define CALVORN_LAYOUT_CHECK(name, cond) static_assert(cond, #name)
#else
#define CALVORN_LAYOUT_CHECK(name, cond) typedef char calvorn_layout_##name[(cond) ? 1 : -1]
#endif
CALVORN_LAYOUT_CHECK(record_size, sizeof(RSA_KeyRecord) == 1264);
CALVORN_LAYOUT_CHECK(offset_n, offsetof(RSA_KeyRecord, n) == 108);
CALVORN_LAYOUT_CHECK(offset_e, offsetof(RSA_KeyRecord, e) == 364);
CALVORN_LAYOUT_CHECK(offset_d, offsetof(RSA_KeyRecord, d) == 368);
CALVORN_LAYOUT_CHECK(offset_p, offsetof(RSA_KeyRecord, p) == 624);
CALVORN_LAYOUT_CHECK(offset_q, offsetof(RSA_KeyRecord, q) == 752);
CALVORN_LAYOUT_CHECK(offset_dP, offsetof(RSA_KeyRecord, dP) == 880);
CALVORN_LAYOUT_CHECK(offset_dQ, offsetof(RSA_KeyRecord, dQ) == 1008);
CALVORN_LAYOUT_CHECK(offset_qInv, offsetof(RSA_KeyRecord, qInv) == 1136);
#undef CALVORN_LAYOUT_CHECK

#endif /* CALVORN_H */
/* clang-format on */
