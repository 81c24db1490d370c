// Every RSA export, run under Valgrind's memcheck with the record's secret
// fields (d, p, q, dP, dQ, qInv) and the secret inputs (the message to
// encrypt, the digest to sign) marked undefined: memcheck then reports every
// branch and every address that depends on them. The library marks the
// values that are public where it declassifies them (built with
// CALVORN_CT_PROBES). Both key sizes, every padding, selector and hash
// identifier, and failing calls. Exits 0 when every call gave the expected
// result, 1 otherwise, and 77 when the RSA path asked for (argv[1]) does
// not run here. With "force" (argv[2]) the path is taken even where the
// probe does not offer it: Valgrind runs MULX and ADCX/ADOX but hides ADX
// from CPUID, so the leg forces "mulx" where the host has them. Run through
// scripts/ci/45-constant-time.sh.
#include "calvorn.h"
#include "fixture_keys.hpp"
#include "openssl_peer.hpp"
#include "rsa/rsa_paths.hpp"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <valgrind/memcheck.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace calvorn::test {
namespace {

void MarkSecret(const void *data, std::size_t size) {
    (void)VALGRIND_MAKE_MEM_UNDEFINED(data, size);
}
void MarkPublic(const void *data, std::size_t size) {
    (void)VALGRIND_MAKE_MEM_DEFINED(data, size);
}

// A copy of the record with its secret fields undefined.
RSA_KeyRecord SecretRecord(const RSA_KeyRecord &record) {
    RSA_KeyRecord secret = record;
    for (const uint8_t *field : {secret.d, secret.p, secret.q, secret.dP, secret.dQ, secret.qInv}) {
        MarkSecret(field, field == secret.d ? sizeof secret.d : sizeof secret.p);
    }
    return secret;
}

struct Case {
    std::string name;
    int32_t expected;
    std::function<int32_t()> call;
};

int failures = 0;

void Run(const Case &c) {
    const int32_t result = c.call();
    if (result != c.expected) {
        std::printf("FAIL %s: %d, expected %d\n", c.name.c_str(), result, c.expected);
        ++failures;
    }
}

void RunKey(int bits) {
    const TestKey &key = SharedKey(bits);
    const int32_t units = key.keyUnits, k = key.modulusLen;
    const std::string size = std::to_string(bits) + " ";
    const Bytes message = PatternBytes(40, 5);
    const Bytes digest = PeerDigest(EVP_sha256(), message);
    Bytes output(512), secretInput;
    int32_t outputLen = 0;

    // Public inputs, made before anything is marked.
    const Bytes v15Ciphertext = PeerEncrypt(key, message, RSA_PKCS1_PADDING);
    const Bytes oaepCiphertext = PeerOaepNotV15(key, message);
    Bytes privateCiphertext(static_cast<std::size_t>(k)), publicSignature(static_cast<std::size_t>(k));
    std::vector<Bytes> signatures;  // by hashId, private key
    for (int32_t hashId = SIG_HASH_RAW; hashId <= SIG_HASH_SHA256; ++hashId) {
        Bytes signature(static_cast<std::size_t>(k));
        (void)RSA_Sign(key.record, KEY_PRIVATE, digest.data(), 32, signature.data(), &outputLen, units,
                       PADDING_PKCS1_V15, hashId);
        signatures.push_back(signature);
    }
    (void)RSA_Encryption(key.record, KEY_PRIVATE, message.data(), 40, privateCiphertext.data(), &outputLen, units,
                         PADDING_PKCS1_V15);
    (void)RSA_Sign(key.record, KEY_PUBLIC, digest.data(), 32, publicSignature.data(), &outputLen, units,
                   PADDING_PKCS1_V15, SIG_HASH_SHA256);

    RSA_KeyRecord brokenP = key.record, brokenD = key.record, brokenQInv = key.record;
    brokenP.p[3] ^= 0x20;        // p q != n
    brokenD.d[7] ^= 0x01;        // d e mod (p-1)(q-1) != 1
    brokenQInv.qInv[2] ^= 0x04;  // passes the checks, fails the check under e

    // The secret input: a copy whose bytes are undefined.
    const auto secret = [&](const Bytes &bytes) {
        secretInput = bytes;
        MarkSecret(secretInput.data(), secretInput.size());
        return secretInput.data();
    };
    std::vector<Case> cases;
    for (int32_t selector : {KEY_PUBLIC, 1}) {
        const std::string sel = selector == KEY_PUBLIC ? "public " : "private ";
        for (int32_t padding : {PADDING_PKCS1_V15, PADDING_OAEP, PADDING_PSS, 7}) {
            const int32_t expected = padding <= PADDING_OAEP ? 0 : -1;
            cases.push_back(
                {size + sel + "encrypt, padding " + std::to_string(padding), expected, [&, selector, padding] {
                     return RSA_Encryption(SecretRecord(key.record), selector, secret(message), 40, output.data(),
                                           &outputLen, units, padding);
                 }});
        }
        for (int32_t hashId = -1; hashId <= SIG_HASH_SHA256 + 1; ++hashId) {
            const int32_t expected = hashId >= SIG_HASH_RAW && hashId <= SIG_HASH_SHA256 ? 0 : -1;
            cases.push_back({size + sel + "sign v1.5, hash " + std::to_string(hashId), expected, [&, selector, hashId] {
                                 return RSA_Sign(SecretRecord(key.record), selector, secret(digest), 32, output.data(),
                                                 &outputLen, units, PADDING_PKCS1_V15, hashId);
                             }});
        }
        cases.push_back({size + sel + "sign PSS", 0, [&, selector] {
                             return RSA_Sign(SecretRecord(key.record), selector, secret(digest), 32, output.data(),
                                             &outputLen, units, PADDING_PSS, 0);
                         }});
    }
    // Decryption and verification, each in both directions.
    cases.push_back({size + "private decrypt v1.5", 0, [&] {
                         return RSA_Decryption(SecretRecord(key.record), 1, v15Ciphertext.data(), 0, output.data(),
                                               &outputLen, units, PADDING_PKCS1_V15);
                     }});
    cases.push_back({size + "private decrypt OAEP", 0, [&] {
                         return RSA_Decryption(SecretRecord(key.record), 1, oaepCiphertext.data(), 0, output.data(),
                                               &outputLen, units, PADDING_OAEP);
                     }});
    cases.push_back({size + "private decrypt v1.5 of an OAEP block", -1, [&] {
                         return RSA_Decryption(SecretRecord(key.record), 1, oaepCiphertext.data(), 0, output.data(),
                                               &outputLen, units, PADDING_PKCS1_V15);
                     }});
    cases.push_back({size + "private decrypt OAEP of a v1.5 block", -1, [&] {
                         return RSA_Decryption(SecretRecord(key.record), 1, v15Ciphertext.data(), 0, output.data(),
                                               &outputLen, units, PADDING_OAEP);
                     }});
    cases.push_back({size + "public decrypt v1.5", 0, [&] {
                         return RSA_Decryption(SecretRecord(key.record), KEY_PUBLIC, privateCiphertext.data(), 0,
                                               output.data(), &outputLen, units, PADDING_PKCS1_V15);
                     }});
    cases.push_back({size + "decrypt, padding 2", -1, [&] {
                         return RSA_Decryption(SecretRecord(key.record), 1, v15Ciphertext.data(), 0, output.data(),
                                               &outputLen, units, PADDING_PSS);
                     }});
    for (int32_t hashId = SIG_HASH_RAW; hashId <= SIG_HASH_SHA256; ++hashId) {
        const Bytes &signature = signatures[static_cast<std::size_t>(hashId)];
        cases.push_back({size + "public verify, hash " + std::to_string(hashId), 0, [&, hashId] {
                             return RSA_Verfiy(SecretRecord(key.record), KEY_PUBLIC, digest.data(), 32,
                                               signature.data(), units, PADDING_PKCS1_V15, hashId);
                         }});
        cases.push_back({size + "public verify, wrong digest, hash " + std::to_string(hashId), -1, [&, hashId] {
                             return RSA_Verfiy(SecretRecord(key.record), KEY_PUBLIC, message.data(), 32,
                                               signature.data(), units, PADDING_PKCS1_V15, hashId);
                         }});
    }
    cases.push_back({size + "private verify", 0, [&] {
                         return RSA_Verfiy(SecretRecord(key.record), 1, digest.data(), 32, publicSignature.data(),
                                           units, PADDING_PKCS1_V15, SIG_HASH_SHA256);
                     }});
    cases.push_back({size + "private verify, wrong digest", -1, [&] {
                         return RSA_Verfiy(SecretRecord(key.record), 1, message.data(), 32, publicSignature.data(),
                                           units, PADDING_PKCS1_V15, SIG_HASH_SHA256);
                     }});
    cases.push_back({size + "private verify, raw of the wrong length", -1, [&] {
                         return RSA_Verfiy(SecretRecord(key.record), 1, digest.data(), 31, publicSignature.data(),
                                           units, PADDING_PKCS1_V15, SIG_HASH_RAW);
                     }});
    // Broken records: each check fails, and the check under e.
    for (const RSA_KeyRecord *broken : {&brokenP, &brokenD, &brokenQInv}) {
        cases.push_back({size + "sign with a broken record", -1, [&, broken] {
                             return RSA_Sign(SecretRecord(*broken), 1, secret(digest), 32, output.data(), &outputLen,
                                             units, PADDING_PKCS1_V15, SIG_HASH_SHA256);
                         }});
    }
    cases.push_back({size + "encrypt, message too long", -1, [&] {
                         return RSA_Encryption(SecretRecord(key.record), 1, secret(Bytes(300, 1)), k - 10,
                                               output.data(), &outputLen, units, PADDING_PKCS1_V15);
                     }});
    if (units == 2) {
        cases.push_back({size + "at keyUnits 1 (truncated)", -1, [&] {
                             return RSA_Sign(SecretRecord(key.record), 1, secret(digest), 32, output.data(), &outputLen,
                                             1, PADDING_PKCS1_V15, SIG_HASH_SHA256);
                         }});
    }
    for (const Case &c : cases) Run(c);
    MarkPublic(output.data(), output.size());
}

}  // namespace
}  // namespace calvorn::test

int main(int argc, char **argv) {
    using namespace calvorn;
    if (argc > 2 && std::strcmp(argv[2], "force") == 0) {
        const RsaPath *named = RSA_FindPath(argv[1]);
        if (named == nullptr || (named->kernel == nullptr && std::strcmp(argv[1], "mbedtls") != 0)) return 77;
        internal::RSA_SetPathForTesting(named);
    }
    const RsaPath &active = RSA_ActivePath();
    if (argc > 1 && std::strcmp(argv[1], active.name) != 0) {
        std::printf("the %s path does not run here (%s would be taken)\n", argv[1], active.name);
        return 77;
    }
    std::printf("RSA path: %s\n", active.name);
    test::RunKey(1024);
    test::RunKey(2048);
    std::printf("%d unexpected results\n", test::failures);
    return test::failures == 0 ? 0 : 1;
}
