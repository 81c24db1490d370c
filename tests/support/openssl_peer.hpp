// OpenSSL's libcrypto as the independent peer: key generation, key records
// filled the way a host fills them, and the reference RSA operations.
#pragma once

#include "bytes.hpp"
#include "calvorn.h"

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <memory>
#include <string>

namespace calvorn::test {

struct BnFree {
    void operator()(BIGNUM *bn) const { BN_clear_free(bn); }
};
struct BnCtxFree {
    void operator()(BN_CTX *ctx) const { BN_CTX_free(ctx); }
};
struct PkeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;
using BnCtxPtr = std::unique_ptr<BN_CTX, BnCtxFree>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

// The components of an RSA key, as OpenSSL holds them.
struct KeyComponents {
    BnPtr n, e, d, p, q, dP, dQ, qInv;
};

struct TestKey {
    int bits = 0;
    int32_t keyUnits = 0;  // 1 up to 1024 bits, 2 above
    int32_t modulusLen = 0;
    PkeyPtr pkey;         // OpenSSL's view of the same key
    KeyComponents parts;  // d = e^-1 mod (p-1)(q-1)
    RSA_KeyRecord record{};
};

// A fresh key of exactly `bits` bits from OpenSSL. The record carries d
// recomputed modulo (p-1)(q-1), which the library's private-key check
// requires, whatever reduction the key generator chose.
TestKey GenerateTestKey(int bits, unsigned long exponent = 65537);

// The key's components and its record, as GenerateTestKey gives them.
TestKey TestKeyFromPkey(PkeyPtr pkey);

// The fixed key of that many bits (fixture_keys.hpp: rsa<bits>), loaded once
// per test process and shared by its tests.
const TestKey &SharedKey(int bits);

// Little-endian field fill, as a host writes a record: n and d into their
// low 128*keyUnits bytes, the five CRT fields into their low 64*keyUnits.
RSA_KeyRecord RecordFromComponents(const KeyComponents &parts, int32_t keyUnits);
void WriteField(uint8_t *field, std::size_t fieldLen, const BIGNUM *value);

// d = e^-1 mod (p-1)(q-1), and d = e^-1 mod lcm(p-1, q-1) as many key
// generators (FIPS 186-4 among them) leave it.
BnPtr ProductRuleExponent(const BIGNUM *e, const BIGNUM *p, const BIGNUM *q);
BnPtr LcmRuleExponent(const BIGNUM *e, const BIGNUM *p, const BIGNUM *q);

BnPtr CopyBn(const BIGNUM *bn);

// Reference operations. padding: RSA_PKCS1_PADDING, RSA_PKCS1_OAEP_PADDING
// (SHA-256, MGF1-SHA-256, empty label) or RSA_NO_PADDING. They throw
// std::runtime_error when OpenSSL refuses. Every peer function leaves
// OpenSSL's error queue empty.
Bytes PeerEncrypt(const TestKey &key, const Bytes &message, int padding);
Bytes PeerDecrypt(const TestKey &key, const Bytes &ciphertext, int padding);
// The raw private operation (RSA_NO_PADDING decryption): recovers the block
// that a public-key encryption of the library put into a ciphertext, or the
// block inside a signature when applied with the public key (see below).
Bytes PeerRawPrivate(const TestKey &key, const Bytes &block);
Bytes PeerRawPublic(const TestKey &key, const Bytes &block);
// An OAEP ciphertext that v1.5 decoding must refuse: about one OAEP block in
// 256 has 02 as its second octet and parses as v1.5 too, so another is
// drawn until it does not.
Bytes PeerOaepNotV15(const TestKey &key, const Bytes &message);

// Signatures over a caller-supplied digest. md: EVP_sha1(), EVP_sha256(),
// EVP_md5(); pss selects RSASSA-PSS with MGF1 over the same digest and a
// 32-byte salt.
Bytes PeerSign(const TestKey &key, const EVP_MD *md, const Bytes &digest);
bool PeerVerify(const TestKey &key, const EVP_MD *md, const Bytes &digest, const Bytes &signature, bool pss);

// OpenSSL's MGF1 over SHA-256 (PKCS1_MGF1): maskLen octets from seed.
Bytes PeerMgf1Sha256(const Bytes &seed, std::size_t maskLen);
// A one-shot digest (EVP_Digest), e.g. EVP_sha256().
Bytes PeerDigest(const EVP_MD *md, const uint8_t *data, std::size_t size);
inline Bytes PeerDigest(const EVP_MD *md, const Bytes &data) {
    return PeerDigest(md, data.data(), data.size());
}

// AES-ECB with padding off; the key length (16, 24 or 32) picks the cipher.
Bytes PeerAesEcb(bool encrypt, const Bytes &key, const Bytes &input);

}  // namespace calvorn::test
