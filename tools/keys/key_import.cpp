#include "keys/key_import.hpp"

#include "io/input.hpp"
#include "io/password.hpp"
#include "io/tool_error.hpp"

#include <mbedtls/asn1.h>
#include <mbedtls/pk.h>
#include <mbedtls/pkcs5.h>

#include <cstring>

namespace calvorn::tool {
namespace {

constexpr std::uint64_t kMaxKeyFile = 1 << 20;

bool LooksLikePem(const Bytes &data) {
    static const char marker[] = "-----BEGIN ";
    const std::size_t len = sizeof marker - 1;
    for (std::size_t i = 0; i + len <= data.size(); ++i) {
        if (std::memcmp(data.data() + i, marker, len) == 0) return true;
    }
    return false;
}

// An encrypted PKCS#8 DER key (EncryptedPrivateKeyInfo) opens with a
// SEQUENCE inside the outer SEQUENCE; plain PKCS#1 and PKCS#8 keys open with
// an INTEGER. Mbed TLS does not say "password required" for DER input.
bool LooksLikeEncryptedDer(const Bytes &data) {
    unsigned char *p = const_cast<unsigned char *>(data.data());
    const unsigned char *end = p + data.size();
    std::size_t len = 0;
    return mbedtls_asn1_get_tag(&p, end, &len, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE) == 0 && p < end &&
           *p == (MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE);
}

int Parse(PkContext &pk, const Bytes &data, const Bytes *password) {
    mbedtls_pk_free(pk.get());
    mbedtls_pk_init(pk.get());
    const unsigned char *const secret = password ? password->data() : nullptr;
    const std::size_t secretLen = password ? password->size() : 0;
#if MBEDTLS_VERSION_MAJOR >= 3
    // Mbed TLS 3 checks the parsed key with a blinded private operation.
    SystemRandom random;
    return mbedtls_pk_parse_key(pk.get(), data.data(), data.size(), secret, secretLen, mbedtls_ctr_drbg_random,
                                random.get());
#else
    return mbedtls_pk_parse_key(pk.get(), data.data(), data.size(), secret, secretLen);
#endif
}

}  // namespace

void ImportPrivateKey(const std::string &path, const PasswordSource &source, KeyRecord &out) {
    Bytes data = ReadWholeFile(path, kMaxKeyFile, "not a key file");
    // Mbed TLS reads PEM as a NUL-terminated string whose length counts the NUL.
    const bool pem = LooksLikePem(data);
    if (pem) data.push_back(0);

    PkContext pk;
    Bytes password;
    bool havePassword = false;
    if (!source.passwordFile.empty()) {
        password = ReadPasswordFile(source.passwordFile);
        havePassword = true;
    }
    int ret = Parse(pk, data, havePassword ? &password : nullptr);
    if (ret != 0 && !havePassword && !pem && LooksLikeEncryptedDer(data)) {
        ret = MBEDTLS_ERR_PK_PASSWORD_REQUIRED;
    }
    if (ret == MBEDTLS_ERR_PK_PASSWORD_REQUIRED && !havePassword) {
        password = ReadPasswordFromTerminal("Password for " + DisplayName(path) + ": ");
        havePassword = true;
        ret = Parse(pk, data, &password);
    }
    if (ret == MBEDTLS_ERR_PK_PASSWORD_REQUIRED || ret == MBEDTLS_ERR_PK_PASSWORD_MISMATCH) {
        throw ToolError(DisplayName(path) + ": wrong password, or a damaged key file");
    }
    if (ret == MBEDTLS_ERR_PKCS5_FEATURE_UNAVAILABLE) {
        // OpenSSL 3 encrypts PKCS#8 keys with AES by default; Mbed TLS 2.28
        // reads only DES-based PKCS#8 encryption and encrypted PKCS#1 PEM.
        throw ToolError(DisplayName(path) +
                        ": encrypted with a scheme this build cannot read (PKCS#8 with AES); convert it "
                        "with 'openssl rsa -in KEY -traditional -aes256 -out KEY.pem' first");
    }
    CheckMbed(ret, (DisplayName(path) + ": not a readable private key").c_str());

    if (mbedtls_pk_get_type(pk.get()) != MBEDTLS_PK_RSA) {
        throw ToolError(DisplayName(path) + ": not an RSA key (" + mbedtls_pk_get_name(pk.get()) + ")");
    }
    mbedtls_rsa_context *rsa = mbedtls_pk_rsa(*pk.get());
    CheckMbed(mbedtls_rsa_check_privkey(rsa), (DisplayName(path) + ": inconsistent RSA private key").c_str());
    try {
        RecordFromRsa(rsa, out);
    } catch (const ToolError &error) {
        throw ToolError(DisplayName(path) + ": " + error.what());
    }
}

}  // namespace calvorn::tool
