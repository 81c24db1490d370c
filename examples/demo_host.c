/*
 * The library's demo host, in plain C: a fresh RSA key, then each of the
 * nine exports in turn, printed as it goes.
 *
 *   calvorn-demo [DIR]
 *
 * With DIR, the message, the OAEP ciphertext, the PSS signature and the key
 * (PEM) are written there so that a peer (scripts/demo.sh runs OpenSSL) can
 * check what only a peer can: the library itself has no PSS verification.
 */
#include "calvorn.h"
#include "demo_key.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define KEY_UNITS 2 /* a 2048-bit key: 256-byte blocks */

static const char message[] = "Calvorn demo: nine exports, one host";

/* A wipe the compiler keeps: writes through a volatile pointer are never
 * removed, while a memset of a buffer that is not read again may be. */
static void wipe(void *data, size_t size) {
    volatile unsigned char *octet = data;
    while (size--) *octet++ = 0;
}

static int fail(const char *what) {
    fprintf(stderr, "demo: %s\n", what);
    return EXIT_FAILURE;
}

static void print_hex(const uint8_t *data, size_t len, size_t shown) {
    size_t i;
    for (i = 0; i < len && i < shown; ++i) printf("%02x", data[i]);
    if (len > shown) printf("... (%u bytes)", (unsigned)len);
    printf("\n");
}

static void step(int number, const char *name, const char *what) {
    printf("%d. %-17s %s", number, name, what);
}

static int write_file(const char *dir, const char *name, const uint8_t *data, size_t len) {
    char path[4096];
    FILE *file;
    int ok;
    if (!dir) return 0;
    snprintf(path, sizeof path, "%s/%s", dir, name);
    file = fopen(path, "wb");
    if (!file) return -1;
    ok = fwrite(data, 1, len, file) == len;
    return fclose(file) == 0 && ok ? 0 : -1;
}

int main(int argc, char **argv) {
    const char *dir = argc > 1 ? argv[1] : NULL;
    const uint8_t *msg = (const uint8_t *)message;
    const int32_t msgLen = (int32_t)strlen(message);
    const int32_t blockLen = CALVORN_MODULUS_LEN(KEY_UNITS);
    RSA_KeyRecord key;
    uint8_t aesKey[32], blocks[48], sealed[48], opened[48];
    uint8_t sha1[20], sha256[32], cipher[256], plain[256], pss[256], v15[256];
    uint16_t arc = 0, modbus = 0;
    int32_t len = 0, plainLen = 0;

    /* The RSA paddings draw their octets from rand(), which the demo leaves
     * unseeded: the octets are not secret whatever the seed (README, "The
     * padding octets are not secret"). */

    printf("Calvorn demo host\n\n");
    if (demo_make_key(&key, KEY_UNITS, dir, aesKey, sizeof aesKey) != 0) return fail("key generation failed");
    printf("Fresh RSA-%d key from Mbed TLS: keyUnits %d, e = %u, laid into a %u-byte RSA_KeyRecord\n", 1024 * KEY_UNITS,
           KEY_UNITS, (unsigned)key.e, (unsigned)sizeof key);
    printf("   (d recomputed as e^-1 mod (p-1)(q-1), as the library's key check requires)\n");
    printf("Message: \"%s\" (%d bytes)\n\n", message, (int)msgLen);
    if (write_file(dir, "message.txt", msg, (size_t)msgLen) != 0) return fail("cannot write message.txt");

    HASH_1_Encrypt(msg, msgLen, sha1);
    step(1, "HASH_1_Encrypt", "SHA-1    ");
    print_hex(sha1, sizeof sha1, sizeof sha1);

    HASH_256_Encrypt(msg, (uint32_t)msgLen, sha256);
    step(2, "HASH_256_Encrypt", "SHA-256  ");
    print_hex(sha256, sizeof sha256, sizeof sha256);

    CRC16(0x0000, msg, (uint32_t)msgLen, &arc);
    CRC16(0xFFFF, msg, (uint32_t)msgLen, &modbus);
    printf("3. %-17s CRC-16/ARC 0x%04x, CRC-16/MODBUS 0x%04x\n", "CRC16", arc, modbus);

    /* ECB on whole blocks: the host pads the message to 48 bytes itself. */
    wipe(blocks, sizeof blocks);
    memcpy(blocks, msg, (size_t)msgLen);
    if (AES_Encryption(blocks, (int32_t)sizeof blocks, sealed, aesKey, (int32_t)sizeof aesKey) != 0) {
        return fail("AES_Encryption failed");
    }
    step(4, "AES_Encryption", "AES-256-ECB, 3 blocks: ");
    print_hex(sealed, sizeof sealed, 16);
    if (AES_Decryption(sealed, (int32_t)sizeof sealed, opened, aesKey, (int32_t)sizeof aesKey) != 0 ||
        memcmp(opened, blocks, sizeof blocks) != 0) {
        return fail("AES_Decryption did not give the blocks back");
    }
    printf("5. %-17s gave back \"%s\" and its zero padding\n", "AES_Decryption", (const char *)opened);

    if (RSA_Encryption(key, KEY_PUBLIC, msg, msgLen, cipher, &len, KEY_UNITS, PADDING_OAEP) != 0) {
        return fail("RSA_Encryption failed");
    }
    step(6, "RSA_Encryption", "OAEP-SHA-256, public key: ");
    print_hex(cipher, (size_t)len, 16);
    if (write_file(dir, "oaep.bin", cipher, (size_t)len) != 0) return fail("cannot write oaep.bin");

    if (RSA_Decryption(key, KEY_PRIVATE, cipher, len, plain, &plainLen, KEY_UNITS, PADDING_OAEP) != 0 ||
        plainLen != msgLen || memcmp(plain, msg, (size_t)msgLen) != 0) {
        return fail("RSA_Decryption did not give the message back");
    }
    printf("7. %-17s OAEP, private key: \"%.*s\"\n", "RSA_Decryption", (int)plainLen, (const char *)plain);

    /* RSA_Sign takes the digest; PSS for the peer, PKCS#1 v1.5 for RSA_Verfiy. */
    if (RSA_Sign(key, KEY_PRIVATE, sha256, 32, pss, &len, KEY_UNITS, PADDING_PSS, SIG_HASH_SHA256) != 0 ||
        RSA_Sign(key, KEY_PRIVATE, sha256, 32, v15, &len, KEY_UNITS, PADDING_PKCS1_V15, SIG_HASH_SHA256) != 0) {
        return fail("RSA_Sign failed");
    }
    step(8, "RSA_Sign", "PSS-SHA-256:        ");
    print_hex(pss, (size_t)blockLen, 16);
    printf("   %-17s PKCS#1 v1.5 SHA-256: ", "");
    print_hex(v15, (size_t)blockLen, 16);
    if (write_file(dir, "pss.sig", pss, (size_t)blockLen) != 0) return fail("cannot write pss.sig");

    if (RSA_Verfiy(key, KEY_PUBLIC, sha256, 32, v15, KEY_UNITS, PADDING_PKCS1_V15, SIG_HASH_SHA256) != 0) {
        return fail("RSA_Verfiy refused a good signature");
    }
    v15[blockLen / 2] ^= 0x01;
    if (RSA_Verfiy(key, KEY_PUBLIC, sha256, 32, v15, KEY_UNITS, PADDING_PKCS1_V15, SIG_HASH_SHA256) == 0) {
        return fail("RSA_Verfiy accepted a damaged signature");
    }
    printf("9. %-17s the v1.5 signature: valid; with one bit flipped: refused\n", "RSA_Verfiy");

    wipe(&key, sizeof key);
    wipe(aesKey, sizeof aesKey);
    printf("\nAll nine exports behaved as expected.\n");
    return EXIT_SUCCESS;
}
