/*
 * A host program built against an installed Calvorn: loads a key record
 * written by `calvorn key import` (or `key generate`), then encrypts and
 * decrypts a message with OAEP and prints its SHA-256 digest.
 *
 *   consumer KEY.rec
 */
#include <calvorn.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The record file is the 1264 bytes of RSA_KeyRecord, fields little-endian
 * as the library reads them, so it is read straight into the structure. */
/* A wipe the compiler keeps (a memset of a record not read again may go). */
static void wipe(void *data, size_t size) {
    volatile unsigned char *octet = data;
    while (size--) *octet++ = 0;
}

static int load_record(const char *path, RSA_KeyRecord *key, int32_t *keyUnits) {
    FILE *file = fopen(path, "rb");
    size_t got, i;
    if (!file) return -1;
    got = fread(key, 1, sizeof *key, file);
    if (fgetc(file) != EOF) got = 0; /* longer than a record */
    fclose(file);
    if (got != sizeof *key) return -1;
    /* keyUnits 2 when the modulus reaches into the upper 128 bytes of n. */
    *keyUnits = 1;
    for (i = 128; i < sizeof key->n; ++i) {
        if (key->n[i] != 0) *keyUnits = 2;
    }
    return 0;
}

int main(int argc, char **argv) {
    static const char message[] = "hello from an installed host";
    const int32_t messageLen = (int32_t)strlen(message);
    RSA_KeyRecord key;
    int32_t keyUnits, cipherLen = 0, plainLen = 0;
    uint8_t cipher[256], plain[256], digest[32];
    int i;

    if (argc != 2 || load_record(argv[1], &key, &keyUnits) != 0) {
        fprintf(stderr, "usage: consumer KEY.rec (a 1264-byte key record)\n");
        return 2;
    }

    if (RSA_Encryption(key, KEY_PUBLIC, (const uint8_t *)message, messageLen, cipher, &cipherLen, keyUnits,
                       PADDING_OAEP) != 0 ||
        RSA_Decryption(key, KEY_PRIVATE, cipher, cipherLen, plain, &plainLen, keyUnits, PADDING_OAEP) != 0) {
        fprintf(stderr, "the library refused the key record\n");
        return 1;
    }
    if (plainLen != messageLen || memcmp(plain, message, (size_t)plainLen) != 0) {
        fprintf(stderr, "round trip changed the message\n");
        return 1;
    }
    HASH_256_Encrypt((const uint8_t *)message, (uint32_t)messageLen, digest);
    printf("RSA-%d OAEP round trip ok; SHA-256 ", 1024 * keyUnits);
    for (i = 0; i < 32; ++i) printf("%02x", digest[i]);
    printf("\n");
    wipe(&key, sizeof key);
    return 0;
}
