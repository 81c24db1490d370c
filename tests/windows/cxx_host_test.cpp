/*
 * A mingw C++ host built with the default shared libgcc and libstdc++, as
 * most C++ programs for Windows are (run under Wine by scripts/windows/test.sh):
 *   cxx_host_test.exe PATH-TO-calvorn.dll
 * With libgcc's DLL already loaded, calvorn.dll is loaded twice; each time
 * every export is called and checked, refused RSA calls included, and the
 * host's own exceptions must still reach its handlers. Last line:
 * "N passed, M failed"; exit status 1 on any failure.
 */
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "calvorn.h"
#include "fixtures/test_key_1024.rec.h"

namespace {

#if defined(_WIN64)
// The name follows the exception model of the target: SEH for 64-bit, DWARF-2 for 32-bit. It must
// be the libgcc this host itself imports, because main looks it up among the loaded modules before
// touching the DLL under test.
const char *const SHARED_LIBGCC = "libgcc_s_seh-1.dll";
#else
const char *const SHARED_LIBGCC = "libgcc_s_dw2-1.dll";
#endif

int passed, failed;

// A failure is counted and printed but does not stop the run, so one broken export doesn't hide
// the results of the others.
void check(bool ok, const std::string &what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL: %s\n", what.c_str());
    }
}

// Takes two digits per step, so "69c4" gives 0x69, 0xc4. The string needs an even number of
// digits, since each step moves on by two characters. Parsing ends at the terminator or at the
// first pair that doesn't start as hex.
std::vector<uint8_t> unhex(const char *hex) {
    std::vector<uint8_t> bytes;
    for (unsigned byte; hex[0] != '\0' && std::sscanf(hex, "%2x", &byte) == 1; hex += 2) {
        bytes.push_back(static_cast<uint8_t>(byte));
    }
    return bytes;
}

// The length comes from expected alone: a 20-byte SHA-1 value is compared with the first 20 bytes
// of a 32-byte buffer. The actual buffer must hold at least that many bytes.
bool equal(const uint8_t *actual, const std::vector<uint8_t> &expected) {
    return std::memcmp(actual, expected.data(), expected.size()) == 0;
}

// The pointer types are taken from the declarations in calvorn.h, so a changed signature there
// changes the calls here too. decltype doesn't evaluate its operand, so nothing is imported at
// link time. The pointers are valid only while the module they came from stays loaded.
struct Exports {
    decltype(&AES_Decryption) aesDecrypt;
    decltype(&AES_Encryption) aesEncrypt;
    decltype(&CRC16) crc16;
    decltype(&HASH_1_Encrypt) sha1;
    decltype(&HASH_256_Encrypt) sha256;
    decltype(&RSA_Decryption) rsaDecrypt;
    decltype(&RSA_Encryption) rsaEncrypt;
    decltype(&RSA_Sign) rsaSign;
    decltype(&RSA_Verfiy) rsaVerify;
};

template <typename Function>
bool resolve(HMODULE module, const char *name, Function &function) {
    FARPROC proc = GetProcAddress(module, name);
    check(proc != nullptr, std::string(name) + " resolves");
    // Copies the pointer's bits, since FARPROC is a different function type from the target. On a
    // failed lookup this stores null, so the caller must heed the result before calling.
    std::memcpy(&function, &proc, sizeof function);
    return proc != nullptr;
}

bool resolve_all(HMODULE module, Exports &dll) {
    // The non-short-circuit & makes every lookup run, so all missing names are reported in one go,
    // not just the first.
    return resolve(module, "AES_Decryption", dll.aesDecrypt) & resolve(module, "AES_Encryption", dll.aesEncrypt) &
           resolve(module, "CRC16", dll.crc16) & resolve(module, "HASH_1_Encrypt", dll.sha1) &
           resolve(module, "HASH_256_Encrypt", dll.sha256) & resolve(module, "RSA_Decryption", dll.rsaDecrypt) &
           resolve(module, "RSA_Encryption", dll.rsaEncrypt) & resolve(module, "RSA_Sign", dll.rsaSign) &
           resolve(module, "RSA_Verfiy", dll.rsaVerify);
}

// FIPS 197 C.1, FIPS 180-4 "abc", the CRC-16/ARC check value.
void test_digests_and_aes(const Exports &dll) {
    const std::vector<uint8_t> key = unhex("000102030405060708090a0b0c0d0e0f"),
                               plain = unhex("00112233445566778899aabbccddeeff"),
                               cipher = unhex("69c4e0d86a7b0430d8cdb78070b4c55a");
    uint8_t block[16], digest[32];
    uint16_t crc = 0;
    const auto *abc = reinterpret_cast<const uint8_t *>("abc");
    check(dll.aesEncrypt(plain.data(), 16, block, key.data(), 16) == 0 && equal(block, cipher), "AES_Encryption");
    check(dll.aesDecrypt(cipher.data(), 16, block, key.data(), 16) == 0 && equal(block, plain), "AES_Decryption");
    // 15 bytes is one short of an AES block, and this interface is expected to return -1 instead
    // of padding.
    check(dll.aesEncrypt(plain.data(), 15, block, key.data(), 16) == -1, "AES_Encryption refuses a partial block");
    check(dll.sha1(abc, 3, digest) == 0 && equal(digest, unhex("a9993e364706816aba3e25717850c26c9cd0d89d")),
          "HASH_1_Encrypt");
    check(dll.sha256(abc, 3, digest) == 0 &&
              equal(digest, unhex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")),
          "HASH_256_Encrypt");
    check(dll.crc16(0x0000, reinterpret_cast<const uint8_t *>("123456789"), 9, &crc) == 0 && crc == 0xBB3D,
          "CRC16");
}

void test_rsa(const Exports &dll) {
    const auto *message = reinterpret_cast<const uint8_t *>("calvorn");
    uint8_t digest[32], cipher[128], plain[128], signature[128];
    int32_t cipherLen = 0, plainLen = 0, signatureLen = 0;
    // Gives 1, 4, 7 up to 94, all within a byte. RSA_Sign is handed these 32 bytes as a ready
    // digest, so no hashing is needed first.
    for (int i = 0; i < 32; ++i) digest[i] = static_cast<uint8_t>(3 * i + 1);
    // The && order matters: decryption runs only once encryption has succeeded with 128 bytes, the
    // size of a 1024-bit modulus.
    check(dll.rsaEncrypt(TEST_KEY_1024, KEY_PUBLIC, message, 7, cipher, &cipherLen, 1, PADDING_OAEP) == 0 &&
              cipherLen == 128 &&
              dll.rsaDecrypt(TEST_KEY_1024, KEY_PRIVATE, cipher, 128, plain, &plainLen, 1, PADDING_OAEP) == 0 &&
              plainLen == 7 && std::memcmp(plain, message, 7) == 0,
          "RSA_Encryption and RSA_Decryption, OAEP round trip");
    check(dll.rsaSign(TEST_KEY_1024, KEY_PRIVATE, digest, 32, signature, &signatureLen, 1, PADDING_PKCS1_V15,
                      SIG_HASH_SHA256) == 0 &&
              signatureLen == 128 &&
              dll.rsaVerify(TEST_KEY_1024, KEY_PUBLIC, digest, 32, signature, 1, PADDING_PKCS1_V15,
                            SIG_HASH_SHA256) == 0,
          "RSA_Sign and RSA_Verfiy, v1.5 with SHA-256");
    // Flips one bit of the signature just accepted, so the refusal below can only be due to that
    // change.
    signature[0] ^= 0x80;
    check(dll.rsaVerify(TEST_KEY_1024, KEY_PUBLIC, digest, 32, signature, 1, PADDING_PKCS1_V15,
                        SIG_HASH_SHA256) == -1,
          "RSA_Verfiy refuses an altered signature");
    // Clears the 128 left by the v1.5 signature, so the length checked next must come from the PSS
    // call.
    signatureLen = 0;
    check(dll.rsaSign(TEST_KEY_1024, KEY_PRIVATE, digest, 32, signature, &signatureLen, 1, PADDING_PSS,
                      SIG_HASH_SHA256) == 0 &&
              signatureLen == 128,
          "RSA_Sign with PSS");
    // No real length is negative, so finding -7 afterwards shows that the refused call left the
    // output length alone.
    cipherLen = -7;
    // OAEP carries at most k - 2h - 2 bytes: with a 128-byte modulus and a 32-byte hash that is
    // 128 - 64 - 2 = 62, so 63 is the first length too long.
    check(dll.rsaEncrypt(TEST_KEY_1024, KEY_PUBLIC, cipher, 63, cipher, &cipherLen, 1, PADDING_OAEP) == -1 &&
              cipherLen == -7,
          "RSA_Encryption refuses a 63-byte OAEP message");
}

// Refused calls are where the library used to throw inside the DLL.
void test_rsa_zero_key(const Exports &dll) {
    RSA_KeyRecord zero;
    std::memset(&zero, 0, sizeof zero);
    uint8_t input[128] = {1}, output[128];
    // Shared by the three calls below without a reset: if one of them writes it, the later checks
    // fail as well.
    int32_t outputLen = -7;
    check(dll.rsaEncrypt(zero, KEY_PUBLIC, input, 16, output, &outputLen, 1, PADDING_PKCS1_V15) == -1 &&
              outputLen == -7,
          "RSA_Encryption refuses an all-zero key");
    check(dll.rsaDecrypt(zero, KEY_PRIVATE, input, 128, output, &outputLen, 1, PADDING_OAEP) == -1 &&
              outputLen == -7,
          "RSA_Decryption refuses an all-zero key");
    check(dll.rsaSign(zero, KEY_PRIVATE, input, 32, output, &outputLen, 1, PADDING_PKCS1_V15, SIG_HASH_SHA256) ==
                  -1 &&
              outputLen == -7,
          "RSA_Sign refuses an all-zero key");
    // The same buffer stands in for both digest and signature, as the call has to be refused
    // whatever they hold.
    check(dll.rsaVerify(zero, KEY_PUBLIC, input, 32, input, 1, PADDING_PKCS1_V15, SIG_HASH_SHA256) == -1,
          "RSA_Verfiy refuses an all-zero key");
}

// Recursion puts several frames between throw and handler: starting at 3, it passes 2 and 1 and
// throws at 0, so the unwinder has real work to do.
[[noreturn]] void throw_through(int depth) {
    if (depth == 0) throw std::runtime_error("host exception");
    throw_through(depth - 1);
}

// The host's unwinding must be unharmed by what the DLL did while loaded.
void test_host_exception(const char *when) {
    bool caught = false;
    try {
        throw_through(3);
    } catch (const std::runtime_error &error) {
        // Comparing the text as well shows that the exception object arrived intact, not merely
        // that some runtime_error was caught.
        caught = std::string(error.what()) == "host exception";
    }
    check(caught, std::string("the host catches its own exception ") + when);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::printf("usage: %s PATH-TO-calvorn.dll\n", argv[0]);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // keep the lines if the host aborts
    check(GetModuleHandleA(SHARED_LIBGCC) != nullptr, std::string(SHARED_LIBGCC) + " is loaded in the host");
    // The second round shows that the DLL can be loaded and used again after an unload in the same
    // process.
    for (int load = 1; load <= 2; ++load) {
        std::printf("load %d of calvorn.dll\n", load);
        HMODULE module = LoadLibraryA(argv[1]);
        check(module != nullptr, "LoadLibrary, load " + std::to_string(load));
        if (module == nullptr) break;
        // Made anew for each load, because the DLL may land at another address and the old
        // pointers die with FreeLibrary.
        Exports dll{};
        if (resolve_all(module, dll)) {
            test_digests_and_aes(dll);
            test_rsa(dll);
            test_rsa_zero_key(dll);
            test_host_exception("with the DLL loaded");
        }
        check(FreeLibrary(module) != 0, "FreeLibrary, load " + std::to_string(load));
        // Run again here because unloading could leave the shared unwinder with stale state that
        // only a later throw would reveal.
        test_host_exception("after the DLL is unloaded");
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
