/*
 * Wraps OpenSSL's EVP calls so that tests can compare the library with an independent
 * implementation. A key, generated or loaded, passes through TestKeyFromPkey, which reads its
 * components, derives d and fills the library's record, so both sides work on the same key. The
 * encryption and decryption calls share one routine, while signing, digests and AES have their
 * own. Refusals surface as exceptions carrying OpenSSL's reason, except that a signature which
 * does not verify is an ordinary false.
 */
#include "openssl_peer.hpp"

#include "fixture_keys.hpp"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/rsa.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace calvorn::test {
namespace {

// Reports the oldest queued error, or an empty reason when nothing is queued. The text is built
// before the throw unwinds the caller's ErrorQueueClear, which would erase it.
[[noreturn]] void Fail(const std::string &what) {
    const unsigned long code = ERR_get_error();
    char reason[256] = "";
    if (code != 0) ERR_error_string_n(code, reason, sizeof reason);
    throw std::runtime_error("OpenSSL: " + what + ": " + reason);
}

BnPtr GetParam(const EVP_PKEY *pkey, const char *name) {
    // Starting from null makes OpenSSL allocate the number, and the returned pointer owns it.
    BIGNUM *value = nullptr;
    if (EVP_PKEY_get_bn_param(pkey, name, &value) != 1) Fail(std::string("get ") + name);
    return BnPtr(value);
}

// Empties OpenSSL's error queue when a peer call ends, on every path: the
// entries it leaves (strings from ERR_set_debug among them) would otherwise
// pile up and look like leaks to a fuzzer's leak detection.
struct ErrorQueueClear {
    ErrorQueueClear() = default;
    ErrorQueueClear(const ErrorQueueClear &) = delete;
    ErrorQueueClear &operator=(const ErrorQueueClear &) = delete;
    ~ErrorQueueClear() { ERR_clear_error(); }
};

struct CtxFree {
    void operator()(EVP_PKEY_CTX *ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_PKEY_CTX, CtxFree>;

void SetPadding(EVP_PKEY_CTX *ctx, int padding) {
    if (EVP_PKEY_CTX_set_rsa_padding(ctx, padding) != 1) Fail("set padding");
    // The digests can be set only once the padding is OAEP, hence the order. No label is set,
    // which leaves it empty.
    if (padding == RSA_PKCS1_OAEP_PADDING) {
        if (EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha256()) != 1 ||
            EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha256()) != 1) {
            Fail("set OAEP digests");
        }
    }
}

// Runs an EVP_PKEY operation of the form f(ctx, out, &outLen, in, inLen).
template <typename Init, typename Op>
Bytes Transform(const TestKey &key, Init init, Op op, int padding, const Bytes &in) {
    CtxPtr ctx(EVP_PKEY_CTX_new(key.pkey.get(), nullptr));
    if (!ctx || init(ctx.get()) != 1) Fail("init");
    SetPadding(ctx.get(), padding);
    // The first call, with a null output, only reports the room needed. The second takes outLen as
    // the capacity and replaces it with the length written, which is shorter when decryption
    // strips padding, so the buffer is trimmed afterwards.
    std::size_t outLen = 0;
    if (op(ctx.get(), nullptr, &outLen, in.data(), in.size()) != 1) Fail("size");
    Bytes out(outLen);
    if (op(ctx.get(), out.data(), &outLen, in.data(), in.size()) != 1) Fail("operation");
    out.resize(outLen);
    return out;
}

}  // namespace

BnPtr CopyBn(const BIGNUM *bn) {
    BnPtr copy(BN_dup(bn));
    if (!copy) Fail("BN_dup");
    return copy;
}

BnPtr ProductRuleExponent(const BIGNUM *e, const BIGNUM *p, const BIGNUM *q) {
    // Declared first and so destroyed last, after the numbers and context below are released, and
    // also when Fail throws.
    const ErrorQueueClear clearQueue;
    BnCtxPtr ctx(BN_CTX_new());
    BnPtr pm1(BN_dup(p)), qm1(BN_dup(q)), h(BN_new()), d(BN_new());
    // With p = 5, q = 11 and e = 3, h is 4 * 10 = 40 and d is 27, since 81 = 2 * 40 + 1. If e
    // shares a factor with h there is no inverse and the function throws.
    if (!ctx || !pm1 || !qm1 || !h || !d || !BN_sub_word(pm1.get(), 1) || !BN_sub_word(qm1.get(), 1) ||
        !BN_mul(h.get(), pm1.get(), qm1.get(), ctx.get()) || !BN_mod_inverse(d.get(), e, h.get(), ctx.get())) {
        Fail("d = e^-1 mod (p-1)(q-1)");
    }
    return d;
}

BnPtr LcmRuleExponent(const BIGNUM *e, const BIGNUM *p, const BIGNUM *q) {
    const ErrorQueueClear clearQueue;
    BnCtxPtr ctx(BN_CTX_new());
    BnPtr pm1(BN_dup(p)), qm1(BN_dup(q)), h(BN_new()), g(BN_new()), lcm(BN_new()), d(BN_new());
    // The lcm is the product divided by the gcd. For p = 5, q = 11 and e = 3 that is 40 / 2 = 20,
    // so d is 7 where the product rule gives 27; both exponents undo e.
    if (!ctx || !pm1 || !qm1 || !h || !g || !lcm || !d || !BN_sub_word(pm1.get(), 1) || !BN_sub_word(qm1.get(), 1) ||
        !BN_mul(h.get(), pm1.get(), qm1.get(), ctx.get()) || !BN_gcd(g.get(), pm1.get(), qm1.get(), ctx.get()) ||
        !BN_div(lcm.get(), nullptr, h.get(), g.get(), ctx.get()) || !BN_mod_inverse(d.get(), e, lcm.get(), ctx.get())) {
        Fail("d = e^-1 mod lcm(p-1, q-1)");
    }
    return d;
}

void WriteField(uint8_t *field, std::size_t fieldLen, const BIGNUM *value) {
    // Pads the high end with zeros and returns -1 when the value needs more than fieldLen bytes.
    if (BN_bn2lebinpad(value, field, static_cast<int>(fieldLen)) < 0) {
        throw std::runtime_error("value does not fit its record field");
    }
}

RSA_KeyRecord RecordFromComponents(const KeyComponents &parts, int32_t keyUnits) {
    // Zeroed first, because for a one-unit key the writes below cover only 128 and 64 bytes of
    // fields that also have to hold two-unit keys.
    RSA_KeyRecord record{};
    const auto big = static_cast<std::size_t>(128 * keyUnits);
    const auto half = static_cast<std::size_t>(64 * keyUnits);
    WriteField(record.n, big, parts.n.get());
    uint8_t e[4];
    WriteField(e, sizeof e, parts.e.get());
    // The top octet is widened before its shift, since as an int a value of 0x80 or more would
    // overflow. Octets d5 c3 b2 a1 give 0xa1b2c3d5. An exponent wider than 32 bits has already
    // thrown in WriteField.
    record.e = static_cast<uint32_t>(e[0] | e[1] << 8 | e[2] << 16) | static_cast<uint32_t>(e[3]) << 24;
    WriteField(record.d, big, parts.d.get());
    WriteField(record.p, half, parts.p.get());
    WriteField(record.q, half, parts.q.get());
    WriteField(record.dP, half, parts.dP.get());
    WriteField(record.dQ, half, parts.dQ.get());
    WriteField(record.qInv, half, parts.qInv.get());
    return record;
}

TestKey GenerateTestKey(int bits, unsigned long exponent) {
    const ErrorQueueClear clearQueue;
    CtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    BnPtr e(BN_new());
    if (!ctx || !e || BN_set_word(e.get(), exponent) != 1 || EVP_PKEY_keygen_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) != 1 ||
        EVP_PKEY_CTX_set1_rsa_keygen_pubexp(ctx.get(), e.get()) != 1) {
        Fail("keygen set-up");
    }
    EVP_PKEY *raw = nullptr;
    if (EVP_PKEY_keygen(ctx.get(), &raw) != 1) Fail("keygen");
    return TestKeyFromPkey(PkeyPtr(raw));
}

TestKey TestKeyFromPkey(PkeyPtr pkey) {
    TestKey key;
    key.pkey = std::move(pkey);
    EVP_PKEY *raw = key.pkey.get();
    key.bits = EVP_PKEY_get_bits(raw);
    // The unit fixes the record's field widths, and modulusLen follows it rather than the exact
    // key size: a 1000-bit modulus fills 125 octets but gets modulusLen 128.
    key.keyUnits = key.bits <= 1024 ? 1 : 2;
    key.modulusLen = 128 * key.keyUnits;
    auto &parts = key.parts;
    parts.n = GetParam(raw, OSSL_PKEY_PARAM_RSA_N);
    parts.e = GetParam(raw, OSSL_PKEY_PARAM_RSA_E);
    parts.p = GetParam(raw, OSSL_PKEY_PARAM_RSA_FACTOR1);
    parts.q = GetParam(raw, OSSL_PKEY_PARAM_RSA_FACTOR2);
    parts.dP = GetParam(raw, OSSL_PKEY_PARAM_RSA_EXPONENT1);
    parts.dQ = GetParam(raw, OSSL_PKEY_PARAM_RSA_EXPONENT2);
    parts.qInv = GetParam(raw, OSSL_PKEY_PARAM_RSA_COEFFICIENT1);
    // Needs e, p and q read above, and must precede the record, which copies d.
    parts.d = ProductRuleExponent(parts.e.get(), parts.p.get(), parts.q.get());
    key.record = RecordFromComponents(parts, key.keyUnits);
    return key;
}

const TestKey &SharedKey(int bits) {
    // Works only for sizes that have a fixture file; any other size throws.
    return FixtureKey("rsa" + std::to_string(bits));
}

Bytes PeerEncrypt(const TestKey &key, const Bytes &message, int padding) {
    const ErrorQueueClear clearQueue;
    return Transform(key, EVP_PKEY_encrypt_init, EVP_PKEY_encrypt, padding, message);
}

Bytes PeerDecrypt(const TestKey &key, const Bytes &ciphertext, int padding) {
    const ErrorQueueClear clearQueue;
    return Transform(key, EVP_PKEY_decrypt_init, EVP_PKEY_decrypt, padding, ciphertext);
}

Bytes PeerOaepNotV15(const TestKey &key, const Bytes &message) {
    Bytes ciphertext = PeerEncrypt(key, message, RSA_PKCS1_OAEP_PADDING);
    while (PeerRawPrivate(key, ciphertext)[1] == 0x02) ciphertext = PeerEncrypt(key, message, RSA_PKCS1_OAEP_PADDING);
    return ciphertext;
}

Bytes PeerRawPrivate(const TestKey &key, const Bytes &block) {
    return PeerDecrypt(key, block, RSA_NO_PADDING);
}

Bytes PeerRawPublic(const TestKey &key, const Bytes &block) {
    // Without padding OpenSSL takes only a block exactly as long as the modulus and numerically
    // below it, so short values need leading zeros.
    return PeerEncrypt(key, block, RSA_NO_PADDING);
}

Bytes PeerSign(const TestKey &key, const EVP_MD *md, const Bytes &digest) {
    const ErrorQueueClear clearQueue;
    CtxPtr ctx(EVP_PKEY_CTX_new(key.pkey.get(), nullptr));
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_CTX_set_signature_md(ctx.get(), md) != 1) {
        Fail("sign set-up");
    }
    std::size_t len = 0;
    if (EVP_PKEY_sign(ctx.get(), nullptr, &len, digest.data(), digest.size()) != 1) Fail("sign size");
    Bytes signature(len);
    if (EVP_PKEY_sign(ctx.get(), signature.data(), &len, digest.data(), digest.size()) != 1) Fail("sign");
    signature.resize(len);
    return signature;
}

bool PeerVerify(const TestKey &key, const EVP_MD *md, const Bytes &digest, const Bytes &signature, bool pss) {
    const ErrorQueueClear clearQueue;
    CtxPtr ctx(EVP_PKEY_CTX_new(key.pkey.get(), nullptr));
    if (!ctx || EVP_PKEY_verify_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), pss ? RSA_PKCS1_PSS_PADDING : RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_CTX_set_signature_md(ctx.get(), md) != 1) {
        Fail("verify set-up");
    }
    if (pss &&
        (EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), md) != 1 || EVP_PKEY_CTX_set_rsa_pss_saltlen(ctx.get(), 32) != 1)) {
        Fail("PSS set-up");
    }
    const int result = EVP_PKEY_verify(ctx.get(), signature.data(), signature.size(), digest.data(), digest.size());
    // Zero means a mismatch and a negative value an error; both count as not verified, and only
    // set-up failures throw.
    return result == 1;
}

Bytes PeerMgf1Sha256(const Bytes &seed, std::size_t maskLen) {
    const ErrorQueueClear clearQueue;
    Bytes mask(maskLen);
    // Deprecated in OpenSSL 3 but still the plain MGF1 of RFC 8017 B.2.1.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const int status =
        PKCS1_MGF1(mask.data(), static_cast<long>(maskLen), seed.data(), static_cast<long>(seed.size()), EVP_sha256());
#pragma GCC diagnostic pop
    // Zero is success here, unlike the EVP calls, which return 1.
    if (status != 0) Fail("PKCS1_MGF1");
    return mask;
}

Bytes PeerDigest(const EVP_MD *md, const uint8_t *data, std::size_t size) {
    const ErrorQueueClear clearQueue;
    Bytes digest(static_cast<std::size_t>(EVP_MD_get_size(md)));
    unsigned int len = 0;
    if (EVP_Digest(data, size, digest.data(), &len, md, nullptr) != 1) Fail("digest");
    digest.resize(len);
    return digest;
}

Bytes PeerAesEcb(bool encrypt, const Bytes &key, const Bytes &input) {
    const ErrorQueueClear clearQueue;
    // A key of neither 16 nor 24 octets is read as an AES-256 key, so it must hold 32.
    const EVP_CIPHER *cipher = key.size() == 16   ? EVP_aes_128_ecb()
                               : key.size() == 24 ? EVP_aes_192_ecb()
                                                  : EVP_aes_256_ecb();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // Leaves a spare block beyond the input for the cipher calls. With padding off the final call
    // adds nothing, and it fails if the input is not a multiple of 16 octets.
    Bytes output(input.size() + 16);
    int len = 0, finalLen = 0;
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_CipherUpdate(ctx.get(), output.data(), &len, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), output.data() + len, &finalLen) != 1) {
        Fail("AES-ECB");
    }
    output.resize(static_cast<std::size_t>(len + finalLen));
    return output;
}

}  // namespace calvorn::test
