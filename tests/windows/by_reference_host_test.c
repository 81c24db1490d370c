/*
 * A Win64 host that declares the key record by reference, as VBA (ByRef)
 * and C# (ref) declarations do (run under Wine by scripts/windows/test.sh):
 *   by_reference_host_test.exe PATH-TO-calvorn.dll
 * On Win64 this is call-compatible with the by-value declaration, which
 * passes the address of a copy the caller made; here that address is the
 * host's own record. The library must leave it as it was: every export is
 * called twice with the same record, and after each call the record must
 * still be byte for byte the key, so the second call succeeds too.
 * x86-64 only (i686 passes the record itself on the stack). Last line:
 * "N passed, M failed"; exit status 1 on any failure.
 */
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "calvorn.h"
#include "fixtures/test_key_1024.rec.h"

typedef int32_t (*EncryptionByRef)(RSA_KeyRecord *key, int32_t keySelector, const uint8_t *input, int32_t inputLen,
                                   uint8_t *output, int32_t *outputLen, int32_t keyUnits, int32_t padding);
typedef int32_t (*SignByRef)(RSA_KeyRecord *key, int32_t keySelector, const uint8_t *input, int32_t inputLen,
                             uint8_t *output, int32_t *outputLen, int32_t keyUnits, int32_t padding, int32_t hashId);
typedef int32_t (*VerifyByRef)(RSA_KeyRecord *key, int32_t keySelector, const uint8_t *input, int32_t inputLen,
                               const uint8_t *signature, int32_t keyUnits, int32_t padding, int32_t hashId);

static int passed, failed;

static void check(int ok, const char *what, int round) {
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    printf("FAIL: %s (call %d)\n", what, round);
}

int main(int argc, char **argv) {
    static RSA_KeyRecord record; /* the host's own, passed by reference */
    uint8_t message[32], ciphertext[128], plain[128], signature[128];
    int32_t length = 0;
    int round;
    HMODULE module;
    EncryptionByRef encrypt, decrypt;
    SignByRef sign;
    VerifyByRef verify;

    if (argc != 2) {
        printf("usage: by_reference_host_test PATH-TO-calvorn.dll\n");
        return 2;
    }
    module = LoadLibraryA(argv[1]);
    if (module == NULL) {
        printf("FAIL: LoadLibrary(%s)\n", argv[1]);
        return 1;
    }
    encrypt = (EncryptionByRef)(void (*)(void))GetProcAddress(module, "RSA_Encryption");
    decrypt = (EncryptionByRef)(void (*)(void))GetProcAddress(module, "RSA_Decryption");
    sign = (SignByRef)(void (*)(void))GetProcAddress(module, "RSA_Sign");
    verify = (VerifyByRef)(void (*)(void))GetProcAddress(module, "RSA_Verfiy");
    if (encrypt == NULL || decrypt == NULL || sign == NULL || verify == NULL) {
        printf("FAIL: exports not found\n");
        return 1;
    }
    memset(message, 0x5C, sizeof message);
    memcpy(&record, &TEST_KEY_1024, sizeof record);
    for (round = 1; round <= 2; ++round) {
        check(encrypt(&record, KEY_PUBLIC, message, 32, ciphertext, &length, 1, PADDING_OAEP) == 0, "encrypt", round);
        check(memcmp(&record, &TEST_KEY_1024, sizeof record) == 0, "record kept by RSA_Encryption", round);
        check(decrypt(&record, KEY_PRIVATE, ciphertext, 128, plain, &length, 1, PADDING_OAEP) == 0 && length == 32 &&
                  memcmp(plain, message, 32) == 0,
              "decrypt", round);
        check(memcmp(&record, &TEST_KEY_1024, sizeof record) == 0, "record kept by RSA_Decryption", round);
        check(sign(&record, KEY_PRIVATE, message, 32, signature, &length, 1, PADDING_PKCS1_V15, SIG_HASH_SHA256) == 0,
              "sign", round);
        check(memcmp(&record, &TEST_KEY_1024, sizeof record) == 0, "record kept by RSA_Sign", round);
        check(verify(&record, KEY_PUBLIC, message, 32, signature, 1, PADDING_PKCS1_V15, SIG_HASH_SHA256) == 0, "verify",
              round);
        check(memcmp(&record, &TEST_KEY_1024, sizeof record) == 0, "record kept by RSA_Verfiy", round);
    }
    FreeLibrary(module);
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
