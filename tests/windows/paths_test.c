/*
 * The AES, SHA and CRC-16 paths of calvorn.dll under Wine (scripts/windows/test.sh):
 *   paths_test.exe PATH-TO-calvorn.dll
 * The DLL is a test build that follows CALVORN_AES_PATH, CALVORN_SHA_PATH and
 * CALVORN_CRC_PATH from the environment; the script runs this once per path. Every result is
 * compared with Mbed TLS's own ECB and digests, linked into this program:
 * every key size, both directions, every whole-block length up to 1024
 * bytes in separate buffers, in place and 16 bytes before the input, and
 * a few lengths up to 1 MiB; SHA-1 and SHA-256 of every length from 0 to
 * 1100 bytes and of 1 MiB; CRC-16 of every length from 0 to 1100 bytes and
 * of 1 MiB against the bitwise definition. The 1 MiB timings are printed for the record
 * only. Last line: "N passed, M failed"; exit status 1 on any failure.
 */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mbedtls/aes.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>

#include "calvorn.h"

static int passed, failed;

static void check(int ok, const char *what, unsigned a, unsigned b, unsigned c) {
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    if (failed <= 20) printf("FAIL: %s (%u, %u, %u)\n", what, a, b, c);
}

static __typeof__(AES_Encryption) *aesEncrypt;
static __typeof__(AES_Decryption) *aesDecrypt;
static __typeof__(HASH_1_Encrypt) *sha1;
static __typeof__(HASH_256_Encrypt) *sha256;
static __typeof__(CRC16) *crc16;

static void fill(uint8_t *p, size_t n, uint32_t seed) {
    size_t i;
    for (i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        p[i] = (uint8_t)(seed >> 24);
    }
}

static void peer_aes(int encrypt, const uint8_t *key, unsigned keyLen, const uint8_t *in, uint8_t *out, size_t n) {
    mbedtls_aes_context ctx;
    size_t i;
    mbedtls_aes_init(&ctx);
    if (encrypt) {
        mbedtls_aes_setkey_enc(&ctx, key, keyLen * 8);
    } else {
        mbedtls_aes_setkey_dec(&ctx, key, keyLen * 8);
    }
    for (i = 0; i < n; i += 16)
        mbedtls_aes_crypt_ecb(&ctx, encrypt ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT, in + i, out + i);
    mbedtls_aes_free(&ctx);
}

/* layout 0: separate buffers, 1: in place, 2: output 16 bytes before input. */
static void check_aes(const uint8_t *data, size_t n, uint8_t *region, uint8_t *expected, uint8_t *separate) {
    static const unsigned keyLens[3] = {16, 24, 32};
    unsigned k, layout;
    int encrypt;
    uint8_t key[32];
    for (k = 0; k < 3; ++k) {
        fill(key, keyLens[k], (uint32_t)(n + k));
        for (encrypt = 0; encrypt < 2; ++encrypt) {
            peer_aes(encrypt, key, keyLens[k], data, expected, n);
            for (layout = 0; layout < 3; ++layout) {
                uint8_t *input = region + 16, *output = layout == 0 ? separate : layout == 1 ? input : region;
                int32_t r;
                memcpy(input, data, n);
                r = (encrypt ? aesEncrypt : aesDecrypt)(input, (int32_t)n, output, key, (int32_t)keyLens[k]);
                check(r == 0 && memcmp(output, expected, n) == 0,
                      encrypt ? "AES encrypt (bytes, key, layout)" : "AES decrypt (bytes, key, layout)", (unsigned)n,
                      keyLens[k], layout);
            }
        }
    }
}

static void check_sha(const uint8_t *data, size_t n) {
    uint8_t got[32], want[32];
    mbedtls_sha1_ret(data, n, want);
    check(sha1(data, (int32_t)n, got) == 0 && memcmp(got, want, 20) == 0, "SHA-1 (bytes)", (unsigned)n, 0, 0);
    mbedtls_sha256_ret(data, n, want, 0);
    check(sha256(data, (uint32_t)n, got) == 0 && memcmp(got, want, 32) == 0, "SHA-256 (bytes)", (unsigned)n, 0, 0);
}

static double seconds(void) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return (double)now.QuadPart / (double)frequency.QuadPart;
}

/* The reflected CRC-16 of polynomial 0x8005, one bit at a time. */
static void check_crc(const uint8_t *data, size_t n) {
    uint16_t expected = 0x1D0F, got = 0;
    size_t i;
    int bit;
    for (i = 0; i < n; ++i) {
        expected ^= data[i];
        for (bit = 0; bit < 8; ++bit)
            expected = (expected & 1u) ? (uint16_t)((expected >> 1) ^ 0xA001u) : (uint16_t)(expected >> 1);
    }
    check(crc16(0x1D0F, data, (uint32_t)n, &got) == 0 && got == expected, "CRC-16 (bytes)", (unsigned)n, 0, 0);
}

int main(int argc, char **argv) {
    enum { kMiB = 1 << 20 };
    const char *aesPath = getenv("CALVORN_AES_PATH"), *shaPath = getenv("CALVORN_SHA_PATH"),
               *crcPath = getenv("CALVORN_CRC_PATH");
    static const size_t longLengths[] = {16 * 4099, 16 * 20001, kMiB};
    HMODULE module;
    uint8_t *data, *region, *expected, *separate;
    size_t n, i;
    double start, aesTime, shaTime;

    if (argc != 2) {
        fprintf(stderr, "usage: %s calvorn.dll\n", argv[0]);
        return 2;
    }
    module = LoadLibraryA(argv[1]);
    if (module == NULL) {
        printf("FAIL: LoadLibrary %s\n", argv[1]);
        return 1;
    }
    aesEncrypt = (__typeof__(AES_Encryption) *)(void (*)(void))GetProcAddress(module, "AES_Encryption");
    aesDecrypt = (__typeof__(AES_Decryption) *)(void (*)(void))GetProcAddress(module, "AES_Decryption");
    sha1 = (__typeof__(HASH_1_Encrypt) *)(void (*)(void))GetProcAddress(module, "HASH_1_Encrypt");
    sha256 = (__typeof__(HASH_256_Encrypt) *)(void (*)(void))GetProcAddress(module, "HASH_256_Encrypt");
    crc16 = (__typeof__(CRC16) *)(void (*)(void))GetProcAddress(module, "CRC16");
    if (!aesEncrypt || !aesDecrypt || !sha1 || !sha256 || !crc16) {
        printf("FAIL: exports missing\n");
        return 1;
    }
    data = malloc(kMiB);
    region = malloc(kMiB + 16);
    expected = malloc(kMiB);
    separate = malloc(kMiB);
    if (!data || !region || !expected || !separate) return 1;
    fill(data, kMiB, 7);

    for (n = 16; n <= 1024; n += 16) check_aes(data, n, region, expected, separate);
    for (i = 0; i < sizeof longLengths / sizeof longLengths[0]; ++i)
        check_aes(data, longLengths[i], region, expected, separate);
    for (n = 0; n <= 1100; ++n) check_sha(data + (n & 1), n);
    check_sha(data, kMiB);
    for (n = 0; n <= 1100; ++n) check_crc(data + (n & 15), n);
    check_crc(data, kMiB);

    start = seconds();
    for (i = 0; i < 20; ++i) aesEncrypt(data, kMiB, separate, data, 16);
    aesTime = (seconds() - start) / 20;
    start = seconds();
    for (i = 0; i < 20; ++i) sha256(data, kMiB, separate);
    shaTime = (seconds() - start) / 20;
    printf("paths AES %s, SHA %s, CRC %s: AES-128 encrypt %.2f GB/s, SHA-256 %.2f GB/s at 1 MiB (for the record)\n",
           aesPath ? aesPath : "(unset)", shaPath ? shaPath : "(unset)", crcPath ? crcPath : "(unset)",
           kMiB / aesTime / 1e9, kMiB / shaTime / 1e9);
    printf("%d passed, %d failed\n", passed, failed);
    free(data);
    free(region);
    free(expected);
    free(separate);
    FreeLibrary(module);
    return failed == 0 ? 0 : 1;
}
