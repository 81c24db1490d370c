/*
 * A host linked against calvorn.dll through its import library and the
 * header's declarations, as a Windows program built with the DLL would be.
 * One call per function, each with a result that tells the functions apart,
 * so a name bound to the wrong export fails. Last line: "N passed, M failed".
 */
#include <stdio.h>
#include <string.h>

#include "calvorn.h"
#include "fixtures/test_key_1024.rec.h"

static int passed, failed;

static void check(int ok, const char *what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        printf("FAIL: %s\n", what);
    }
}

int main(void) {
    /* FIPS 197 C.1, FIPS 180-4 "abc" (first bytes), CRC-16/ARC check value. */
    static const uint8_t aesKey[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                       0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
    static const uint8_t aesPlain[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                         0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    static const uint8_t aesCipher[16] = {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                                          0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
    static const uint8_t sha1Abc[4] = {0xa9, 0x99, 0x3e, 0x36};
    static const uint8_t sha256Abc[4] = {0xba, 0x78, 0x16, 0xbf};
    const uint8_t *abc = (const uint8_t *)"abc";
    uint8_t block[16], digest[32], cipher[128], plain[128], signature[128];
    int32_t cipherLen = 0, plainLen = 0, signatureLen = 0;
    uint16_t crc = 0;

    check(AES_Encryption(aesPlain, 16, block, aesKey, 16) == 0 && memcmp(block, aesCipher, 16) == 0,
          "AES_Encryption");
    check(AES_Decryption(aesCipher, 16, block, aesKey, 16) == 0 && memcmp(block, aesPlain, 16) == 0,
          "AES_Decryption");
    check(HASH_1_Encrypt(abc, 3, digest) == 0 && memcmp(digest, sha1Abc, 4) == 0, "HASH_1_Encrypt");
    check(HASH_256_Encrypt(abc, 3, digest) == 0 && memcmp(digest, sha256Abc, 4) == 0, "HASH_256_Encrypt");
    check(CRC16(0x0000, (const uint8_t *)"123456789", 9, &crc) == 0 && crc == 0xBB3D, "CRC16");
    check(RSA_Encryption(TEST_KEY_1024, KEY_PUBLIC, abc, 3, cipher, &cipherLen, 1, PADDING_OAEP) == 0 &&
              cipherLen == 128,
          "RSA_Encryption");
    check(RSA_Decryption(TEST_KEY_1024, KEY_PRIVATE, cipher, 128, plain, &plainLen, 1, PADDING_OAEP) == 0 &&
              plainLen == 3 && memcmp(plain, abc, 3) == 0,
          "RSA_Decryption");
    check(RSA_Sign(TEST_KEY_1024, KEY_PRIVATE, digest, 32, signature, &signatureLen, 1, PADDING_PKCS1_V15,
                   SIG_HASH_SHA256) == 0 &&
              signatureLen == 128,
          "RSA_Sign");
    check(RSA_Verfiy(TEST_KEY_1024, KEY_PUBLIC, digest, 32, signature, 1, PADDING_PKCS1_V15, SIG_HASH_SHA256) == 0,
          "RSA_Verfiy");
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
