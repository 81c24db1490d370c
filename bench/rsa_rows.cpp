// RSA rows: each export against Mbed TLS on a ready context holding the same
// key, and against OpenSSL.
//
// The floor is the work the export has to do, done the cheapest way Mbed TLS
// offers without blinding (the library does not blind): public-key rows use
// Mbed TLS's own padding functions in public mode; private-key rows end in
// mbedtls_rsa_private with no random generator, which in 2.28 means CRT, no
// blinding and one check of the result against e, as the library's private
// operation does. v1.5 signing is mbedtls_rsa_rsaes_pkcs1_v15_encrypt in
// private mode over DigestInfo || hash (mbedtls_rsa_pkcs1_sign would add a
// second public-key check); PSS encodes with Mbed TLS's SHA-256 here (Mbed
// TLS's PSS signing takes its salt from the generator that would also switch
// blinding on). v1.5 decryption is mbedtls_rsa_private and a plain scan of
// the block (see FloorDecrypt). The floor's context keeps its Montgomery
// constants between calls, the library's working key cannot: a second table
// measures a few rows against a floor that drops them before every call.
// OpenSSL blinds, as it does by default.
#include "harness.hpp"
#include "rsa_keys.hpp"
#include "rsa_path_libraries.hpp"

#include <mbedtls/md.h>
#include <openssl/rsa.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace calvorn::bench {
namespace {

using Block = std::vector<uint8_t>;

constexpr std::size_t kMessageLen = 32;
// Used by PssEncode and by OpenSSL's PSS context alike, so floor and peer hash and mask the same
// amount of data.
constexpr std::size_t kSaltLen = 32;
// Goes in front of the hash: 19 octets here and 32 of hash make the 51 octets that the v1.5 floor
// signs.
constexpr uint8_t kSha256DigestInfo[] = {0x30, 0x31, 0x30, 0x0d, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
                                         0x65, 0x03, 0x04, 0x02, 0x01, 0x05, 0x00, 0x04, 0x20};

struct CtxFree {
    void operator()(EVP_PKEY_CTX *ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_PKEY_CTX, CtxFree>;

enum class PeerOp { Sign, Verify, Encrypt, Decrypt };

// Prepares an OpenSSL context once for one operation and padding. The rows reuse it for each call,
// so this set-up stays out of the timings.
CtxPtr PeerContext(const BenchKey &key, PeerOp op, int padding) {
    CtxPtr ctx(EVP_PKEY_CTX_new(key.pkey.get(), nullptr));
    int ok = ctx != nullptr;
    if (ok) {
        switch (op) {
        case PeerOp::Sign: ok = EVP_PKEY_sign_init(ctx.get()); break;
        case PeerOp::Verify: ok = EVP_PKEY_verify_init(ctx.get()); break;
        case PeerOp::Encrypt: ok = EVP_PKEY_encrypt_init(ctx.get()); break;
        case PeerOp::Decrypt: ok = EVP_PKEY_decrypt_init(ctx.get()); break;
        }
    }
    // The init functions report failure as 0 or a negative number, and a negative int would count
    // as true; comparing with 1 settles that. The padding has to be set first, because OpenSSL
    // refuses the OAEP and PSS settings below under another padding.
    ok = ok == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx.get(), padding) == 1;
    // With the digest named, OpenSSL adds the DigestInfo to a v1.5 signature itself, so PeerSign
    // passes the bare hash where the floor passes digestInfo.
    if (op == PeerOp::Sign || op == PeerOp::Verify) {
        ok = ok && EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha256()) == 1;
    }
    if (padding == RSA_PKCS1_OAEP_PADDING) {
        ok = ok && EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) == 1 &&
             EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) == 1;
    }
    if (padding == RSA_PKCS1_PSS_PADDING) {
        ok = ok && EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) == 1 &&
             EVP_PKEY_CTX_set_rsa_pss_saltlen(ctx.get(), static_cast<int>(kSaltLen)) == 1;
    }
    Require(ok, "OpenSSL context");
    return ctx;
}

// EMSA-PSS-ENCODE (RFC 8017 §9.1.1) with SHA-256, MGF1-SHA-256 and a
// 32-octet salt of rand() octets, for a modulus of 8*emLen bits.
int PssEncode(const uint8_t *mHash, std::size_t emLen, uint8_t *em) {
    const mbedtls_md_info_t *sha256 = mbedtls_md_info_from_type(MBEDTLS_MD_SHA256);
    constexpr std::size_t hLen = 32;
    uint8_t salt[kSaltLen];
    RandOctets(nullptr, salt, sizeof salt);

    // The block is laid out as masked data, hash, then one trailer octet. For emLen = 128 the data
    // takes octets 0 to 94, the hash 95 to 126 and the trailer 127.
    uint8_t *h = em + emLen - hLen - 1;
    mbedtls_md_context_t md;
    mbedtls_md_init(&md);
    int status = mbedtls_md_setup(&md, sha256, 0);
    static const uint8_t zeros[8] = {};
    // Each step runs only while status is 0, so the first error is the one returned and control
    // still reaches mbedtls_md_free.
    status = status != 0 ? status : mbedtls_md_starts(&md);
    status = status != 0 ? status : mbedtls_md_update(&md, zeros, sizeof zeros);
    status = status != 0 ? status : mbedtls_md_update(&md, mHash, hLen);
    status = status != 0 ? status : mbedtls_md_update(&md, salt, sizeof salt);
    status = status != 0 ? status : mbedtls_md_finish(&md, h);

    const std::size_t dbLen = emLen - hLen - 1;
    // Clears only the data part; the hash just written at h lies directly behind it and must
    // survive.
    std::memset(em, 0, dbLen);
    // For emLen = 128 the data part has 95 octets: zeros up to 61, the 01 separator at 62 and the
    // salt from 63 to 94.
    em[dbLen - kSaltLen - 1] = 0x01;
    std::memcpy(em + dbLen - kSaltLen, salt, kSaltLen);
    uint8_t counter[4] = {};
    // Applies the MGF1 mask in place, one hash per 32 octets. With 95 octets that takes three
    // rounds, the last using 31 octets of its mask. Incrementing only the last counter octet is
    // enough: a 512-octet block, the largest the caller's buffer holds, needs 15 rounds.
    for (std::size_t done = 0; status == 0 && done < dbLen; done += hLen) {
        uint8_t mask[hLen];
        status = mbedtls_md_starts(&md);
        status = status != 0 ? status : mbedtls_md_update(&md, h, hLen);
        status = status != 0 ? status : mbedtls_md_update(&md, counter, sizeof counter);
        status = status != 0 ? status : mbedtls_md_finish(&md, mask);
        for (std::size_t i = 0; i < hLen && done + i < dbLen; ++i) em[done + i] ^= mask[i];
        ++counter[3];
    }
    mbedtls_md_free(&md);
    // The modulus has its top bit set, so clearing the top bit of the block keeps it below the
    // modulus, as the private operation requires.
    em[0] &= 0x7F;  // emBits = 8*emLen - 1
    em[emLen - 1] = 0xBC;
    return status;
}

// Holds the key, inputs, reference results and output buffers that the rows of one key size share.
// The library and the floor both write to out and OpenSSL to peerOut, so a result must be checked
// before the next call overwrites it. The shared buffers also mean that two batches must not run
// at the same time.
struct Fixture {
    std::unique_ptr<BenchKey> key;
    Block hash, message, digestInfo;
    Block v15Signature, v15Ciphertext, oaepCiphertext;
    Block out, peerOut;
    CtxPtr peerV15Sign, peerPssSign, peerV15Verify, peerV15Encrypt, peerV15Decrypt, peerOaepEncrypt, peerOaepDecrypt;

    explicit Fixture(int bits) : key(MakeBenchKey(bits)) {
        for (uint8_t i = 0; i < 32; ++i) hash.push_back(static_cast<uint8_t>(0xA0 + i));
        for (uint8_t i = 0; i < kMessageLen; ++i) message.push_back(static_cast<uint8_t>(0x30 + i));
        digestInfo.assign(std::begin(kSha256DigestInfo), std::end(kSha256DigestInfo));
        digestInfo.insert(digestInfo.end(), hash.begin(), hash.end());
        // A signature or ciphertext is exactly as long as the modulus, and a decrypted message is
        // shorter, so one length serves them all.
        out.resize(key->modulusLen);
        peerOut.resize(key->modulusLen);

        // One context per operation and padding, since an EVP_PKEY_CTX is initialised for a single
        // operation at a time.
        peerV15Sign = PeerContext(*key, PeerOp::Sign, RSA_PKCS1_PADDING);
        peerPssSign = PeerContext(*key, PeerOp::Sign, RSA_PKCS1_PSS_PADDING);
        peerV15Verify = PeerContext(*key, PeerOp::Verify, RSA_PKCS1_PADDING);
        peerV15Encrypt = PeerContext(*key, PeerOp::Encrypt, RSA_PKCS1_PADDING);
        peerV15Decrypt = PeerContext(*key, PeerOp::Decrypt, RSA_PKCS1_PADDING);
        peerOaepEncrypt = PeerContext(*key, PeerOp::Encrypt, RSA_PKCS1_OAEP_PADDING);
        peerOaepDecrypt = PeerContext(*key, PeerOp::Decrypt, RSA_PKCS1_OAEP_PADDING);

        v15Signature.resize(key->modulusLen);
        v15Ciphertext.resize(key->modulusLen);
        oaepCiphertext.resize(key->modulusLen);
        // Mbed TLS makes the reference signature, which needs digestInfo filled and v15Signature
        // sized by the lines above. The other contenders are later compared with it or asked to
        // verify it.
        Require(FloorV15Sign(key->v15, v15Signature.data()) == 0, "Mbed TLS v1.5 signature");
        // This ciphertext and the OAEP one below are made once, so the decryption rows give each
        // contender the same input.
        Require(mbedtls_rsa_rsaes_pkcs1_v15_encrypt(key->v15.get(), RandOctets, nullptr, MBEDTLS_RSA_PUBLIC,
                                                    message.size(), message.data(), v15Ciphertext.data()) == 0,
                "Mbed TLS v1.5 encryption");
        Require(mbedtls_rsa_rsaes_oaep_encrypt(key->v21.get(), RandOctets, nullptr, MBEDTLS_RSA_PUBLIC, nullptr, 0,
                                               message.size(), message.data(), oaepCiphertext.data()) == 0,
                "Mbed TLS OAEP encryption");
    }

    // In private mode Mbed TLS pads with FF octets instead of random ones, which is the v1.5
    // signature format and makes the result repeatable without a generator. The context is a
    // parameter so that the cold floor can pass its own copy.
    int FloorV15Sign(RsaContext &ctx, uint8_t *signature) {
        return mbedtls_rsa_rsaes_pkcs1_v15_encrypt(ctx.get(), nullptr, nullptr, MBEDTLS_RSA_PRIVATE, digestInfo.size(),
                                                   digestInfo.data(), signature);
    }
    // Always works on key->v21, whatever context the row was given. The raw private operation
    // ignores the context's padding mode, as the block is already encoded. 512 octets hold a
    // modulus of up to 4096 bits.
    int FloorPssSign(uint8_t *signature) {
        uint8_t em[512];
        const int status = PssEncode(hash.data(), key->modulusLen, em);
        return status != 0 ? status : mbedtls_rsa_private(key->v21.get(), nullptr, nullptr, em, signature);
    }
    // Mbed TLS's own decryption, used to check the contenders' ciphertexts.
    int MbedDecrypt(RsaContext &ctx, const uint8_t *ciphertext, uint8_t *plain, std::size_t *plainLen) {
        // The context's own padding mode picks the scheme, so callers choose between v1.5 and OAEP
        // by passing v15 or v21. The last argument of both calls is the capacity of plain, which
        // must hold modulusLen octets.
        return ctx.get()->padding == MBEDTLS_RSA_PKCS_V15
                   ? mbedtls_rsa_rsaes_pkcs1_v15_decrypt(ctx.get(), nullptr, nullptr, MBEDTLS_RSA_PRIVATE, plainLen,
                                                         ciphertext, plain, key->modulusLen)
                   : mbedtls_rsa_rsaes_oaep_decrypt(ctx.get(), nullptr, nullptr, MBEDTLS_RSA_PRIVATE, nullptr, 0,
                                                    plainLen, ciphertext, plain, key->modulusLen);
    }
    // The decryption floor. Mbed TLS's v1.5 decryption removes the padding
    // with a constant-time move that costs O(k^2) octet steps, which the
    // library does not do; the v1.5 floor is therefore mbedtls_rsa_private
    // followed by a plain scan for 00 02 ... 00, as the library's own.
    int FloorDecrypt(RsaContext &ctx, const Block &ciphertext, uint8_t *plain, std::size_t *plainLen) {
        if (ctx.get()->padding != MBEDTLS_RSA_PKCS_V15) return MbedDecrypt(ctx, ciphertext.data(), plain, plainLen);
        uint8_t block[512];
        const int status = mbedtls_rsa_private(ctx.get(), nullptr, nullptr, ciphertext.data(), block);
        if (status != 0) return status;
        const uint8_t *end = block + key->modulusLen;
        // The search starts behind the 00 02 header and stops at the first zero, the separator.
        // For a 128-octet block with a 32-octet message that is index 95, and 128 - 95 - 1 = 32
        // octets follow it.
        const auto *zero = static_cast<const uint8_t *>(std::memchr(block + 2, 0, key->modulusLen - 2));
        // The null test has to come before the length is computed from zero below.
        if (block[0] != 0 || block[1] != 2 || zero == nullptr) return -1;
        *plainLen = static_cast<std::size_t>(end - zero - 1);
        std::memcpy(plain, zero + 1, *plainLen);
        return 0;
    }
    // Turns Mbed TLS's status, where 0 means valid, into a bool. Signatures of the other
    // contenders go through here as well, which is how the randomised PSS results are checked.
    bool FloorVerifies(RsaContext &ctx, const uint8_t *signature, bool pss) {
        return (pss ? mbedtls_rsa_rsassa_pss_verify(ctx.get(), nullptr, nullptr, MBEDTLS_RSA_PUBLIC, MBEDTLS_MD_SHA256,
                                                    32, hash.data(), signature)
                    : mbedtls_rsa_rsassa_pkcs1_v15_verify(ctx.get(), nullptr, nullptr, MBEDTLS_RSA_PUBLIC,
                                                          MBEDTLS_MD_SHA256, 32, hash.data(), signature)) == 0;
    }
    // plainLen is read only after a successful decryption. Comparing whole vectors rejects a wrong
    // length as well as wrong content.
    bool MbedDecryptsTo(RsaContext &ctx, const uint8_t *ciphertext, const Block &expected) {
        uint8_t plain[512];
        std::size_t plainLen = 0;
        return MbedDecrypt(ctx, ciphertext, plain, &plainLen) == 0 && Block(plain, plain + plainLen) == expected;
    }

    // len carries the buffer's capacity in and the written length out, so it is set anew for each
    // call. Like the other Peer functions this returns OpenSSL's status, where 1 is success, while
    // the Floor functions returning int use 0.
    int PeerSign(EVP_PKEY_CTX *ctx) {
        std::size_t len = peerOut.size();
        return EVP_PKEY_sign(ctx, peerOut.data(), &len, hash.data(), hash.size());
    }
    int PeerVerify() {
        return EVP_PKEY_verify(peerV15Verify.get(), v15Signature.data(), v15Signature.size(), hash.data(), hash.size());
    }
    int PeerEncrypt(EVP_PKEY_CTX *ctx) {
        std::size_t len = peerOut.size();
        return EVP_PKEY_encrypt(ctx, peerOut.data(), &len, message.data(), message.size());
    }
    // Leaves the plaintext in peerOut and its length in *len, which the caller needs because the
    // buffer is longer than the message.
    int PeerDecrypt(EVP_PKEY_CTX *ctx, const Block &ciphertext, std::size_t *len) {
        *len = peerOut.size();
        return EVP_PKEY_decrypt(ctx, peerOut.data(), len, ciphertext.data(), ciphertext.size());
    }

    const RSA_KeyRecord &record() const { return key->record; }
    int32_t units() const { return key->keyUnits; }
};

using Op = std::function<void()>;
// One export call of a row, made through the given library's exports.
using PathOp = std::function<void(const PathLibrary &)>;

// The library the benchmark links, whose path is the default (or the cap
// CALVORN_RSA_PATH gives the benchmark's process).
const PathLibrary kLinked{"linked", &RSA_Encryption, &RSA_Decryption, &RSA_Sign, &RSA_Verfiy};

// Adds one std::function call per operation. Library, floor, peer and extras are all wrapped this
// way, so in the ratios this overhead falls on both sides.
Batch Repeat(Op op) {
    return [op](std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) op();
    };
}

// The floor as it would run if Mbed TLS, like the library's working key,
// kept no Montgomery constants from one call to the next.
// It runs on a context of its own, so the warm floor's constants stay put.
Batch RepeatCold(std::shared_ptr<RsaContext> ctx, std::function<void(RsaContext &)> op) {
    return [ctx, op](std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            // A freed mbedtls_mpi is empty but usable, and Mbed TLS computes the constant again
            // when it finds it empty. A private operation refills the ones for the primes and, in
            // its check against e, the one for N; a public one needs only RN.
            mbedtls_mpi_free(&ctx->get()->RN);
            mbedtls_mpi_free(&ctx->get()->RP);
            mbedtls_mpi_free(&ctx->get()->RQ);
            op(*ctx);
        }
    };
}

// The linked library and every path's copy, for the checks before timing.
std::vector<PathLibrary> Contenders() {
    // The first use of RsaPathLibraries loads the copies, so the linked library must have made its
    // own choice before this is called.
    std::vector<PathLibrary> all = {kLinked};
    all.insert(all.end(), RsaPathLibraries().begin(), RsaPathLibraries().end());
    return all;
}

// A deep copy, so freeing constants in it leaves the original context as it was.
std::shared_ptr<RsaContext> CopyOf(RsaContext &ctx) {
    auto copy = std::make_shared<RsaContext>();
    Require(mbedtls_rsa_copy(copy->get(), ctx.get()) == 0, "Mbed TLS context copy");
    return copy;
}

// Checks each contender's result once, then adds the rows for one key size. The timed closures
// mostly discard status codes, so the checks ahead of each add call are what shows that the timed
// work is the right work.
void AddRows(Suite &suite, int bits) {
    // The closures each hold this pointer, so the fixture lives as long as the rows. The raw
    // context and ciphertext pointers they also carry point into it and stay valid for the same
    // time.
    auto f = std::make_shared<Fixture>(bits);
    const std::string size = std::to_string(bits) + " bits";
    const auto modulusLen = f->key->modulusLen;
    // Builds one row from a library call, a floor and a peer, and on request a second row with the
    // cold floor. privateKey selects the target, and ctx is the context handed to the floor on
    // each call.
    auto add = [&](const std::string &operation, bool privateKey, RsaContext *ctx, PathOp library,
                   std::function<void(RsaContext &)> floor, Op peer, bool alsoCold) {
        Row row;
        row.table = "RSA";
        row.operation = operation;
        row.size = size;
        row.library = Repeat([library] { library(kLinked); });
        for (const PathLibrary &path : RsaPathLibraries()) {
            // Capturing path by reference is fine because it is an element of a static vector that
            // lives until the process ends.
            row.extras.push_back({path.name + " path", Repeat([library, &path] { library(path); })});
        }
        row.floor = Repeat([ctx, floor] { floor(*ctx); });
        row.peer = Repeat(peer);
        // Judged against OpenSSL; the cold-floor table against Mbed TLS.
        row.target = privateKey ? 1.0 : 1.5;
        row.targetText = privateKey ? "≤ 1.0× OpenSSL" : "≤ 1.5× OpenSSL";
        // Makes Judged use the ratio to OpenSSL; the ratio to the Mbed TLS floor is still measured
        // and printed.
        row.targetAgainstPeer = true;
        if (alsoCold) {
            // The copy has to be taken before row is moved into the suite. It keeps the library
            // batch, size and operation and replaces what differs.
            Row cold = row;
            cold.table = "RSA, cold floor";
            cold.target = privateKey ? 1.03 : 1.5;
            cold.targetText = privateKey ? "≤ 1.03×" : "≤ 1.5×";
            cold.targetAgainstPeer = false;
            cold.floor = RepeatCold(CopyOf(*ctx), floor);
            // An empty peer makes Measure skip the peer timings, and without extras the row fits a
            // table that has no path columns.
            cold.peer = nullptr;
            cold.extras.clear();
            suite.rows.push_back(std::move(cold));
        }
        suite.rows.push_back(std::move(row));
    };
    RsaContext *v15 = &f->key->v15;
    RsaContext *v21 = &f->key->v21;

    // v1.5 sign: deterministic, so all three give the same signature.
    for (const PathLibrary &path : Contenders()) {
        int32_t len = 0;
        // The operands of && run in order, so out is compared only after a successful call has
        // filled it. A path that produced even one different octet would stop the run here.
        Require(path.sign(f->record(), KEY_PRIVATE, f->hash.data(), 32, f->out.data(), &len, f->units(),
                          PADDING_PKCS1_V15, SIG_HASH_SHA256) == 0 &&
                    f->out == f->v15Signature,
                "Calvorn v1.5 signature, " + path.name);
    }
    { Require(f->PeerSign(f->peerV15Sign.get()) == 1 && f->peerOut == f->v15Signature, "OpenSSL v1.5 signature"); }
    // The last argument asks for a cold-floor row too; the v1.5 signing and verifying rows are the
    // ones that have it.
    add(
        "v1.5 sign (SHA-256)", true, v15,
        [f](const PathLibrary &path) {
            int32_t len = 0;
            path.sign(f->record(), KEY_PRIVATE, f->hash.data(), 32, f->out.data(), &len, f->units(), PADDING_PKCS1_V15,
                      SIG_HASH_SHA256);
        },
        [f](RsaContext &ctx) { f->FloorV15Sign(ctx, f->out.data()); }, [f] { f->PeerSign(f->peerV15Sign.get()); },
        true);

    for (const PathLibrary &path : Contenders()) {
        Require(path.verify(f->record(), KEY_PUBLIC, f->hash.data(), 32, f->v15Signature.data(), f->units(),
                            PADDING_PKCS1_V15, SIG_HASH_SHA256) == 0,
                "Calvorn v1.5 verification, " + path.name);
    }
    Require(f->FloorVerifies(*v15, f->v15Signature.data(), false), "Mbed TLS v1.5 verification");
    Require(f->PeerVerify() == 1, "OpenSSL v1.5 verification");
    add(
        "v1.5 verify (SHA-256)", false, v15,
        [f](const PathLibrary &path) {
            // Verification leaves no output buffer to look at, so its status is consumed to keep
            // the call from being dropped.
            Consume(path.verify(f->record(), KEY_PUBLIC, f->hash.data(), 32, f->v15Signature.data(), f->units(),
                                PADDING_PKCS1_V15, SIG_HASH_SHA256));
        },
        [f](RsaContext &ctx) { Consume(f->FloorVerifies(ctx, f->v15Signature.data(), false)); },
        [f] { Consume(f->PeerVerify()); }, true);

    // Encryption is randomised: every ciphertext must decrypt to the message.
    for (const bool oaep : {true, false}) {
        const int32_t padding = oaep ? PADDING_OAEP : PADDING_PKCS1_V15;
        // The context carries the padding mode that MbedDecrypt and FloorDecrypt branch on, so it
        // must agree with the padding constant above.
        RsaContext *ctx = oaep ? v21 : v15;
        EVP_PKEY_CTX *peerEncrypt = oaep ? f->peerOaepEncrypt.get() : f->peerV15Encrypt.get();
        EVP_PKEY_CTX *peerDecrypt = oaep ? f->peerOaepDecrypt.get() : f->peerV15Decrypt.get();
        const Block *ciphertext = oaep ? &f->oaepCiphertext : &f->v15Ciphertext;
        const std::string name = oaep ? "OAEP" : "v1.5";

        int32_t len = 0;
        for (const PathLibrary &path : Contenders()) {
            // The decryption check sits in the same statement because the next path overwrites
            // out.
            Require(path.encrypt(f->record(), KEY_PUBLIC, f->message.data(), kMessageLen, f->out.data(), &len,
                                 f->units(), padding) == 0 &&
                        f->MbedDecryptsTo(*ctx, f->out.data(), f->message),
                    "Calvorn " + name + " encryption, " + path.name);
        }
        Require(f->PeerEncrypt(peerEncrypt) == 1 && f->MbedDecryptsTo(*ctx, f->peerOut.data(), f->message),
                "OpenSSL " + name + " encryption");
        add(
            name + " encrypt (public key)", false, ctx,
            [f, padding](const PathLibrary &path) {
                int32_t outLen = 0;
                path.encrypt(f->record(), KEY_PUBLIC, f->message.data(), kMessageLen, f->out.data(), &outLen,
                             f->units(), padding);
            },
            [f, oaep](RsaContext &context) {
                if (oaep) {
                    mbedtls_rsa_rsaes_oaep_encrypt(context.get(), RandOctets, nullptr, MBEDTLS_RSA_PUBLIC, nullptr, 0,
                                                   kMessageLen, f->message.data(), f->out.data());
                } else {
                    mbedtls_rsa_rsaes_pkcs1_v15_encrypt(context.get(), RandOctets, nullptr, MBEDTLS_RSA_PUBLIC,
                                                        kMessageLen, f->message.data(), f->out.data());
                }
            },
            [f, peerEncrypt] { f->PeerEncrypt(peerEncrypt); }, false);

        Block plain(modulusLen);
        for (const PathLibrary &path : Contenders()) {
            // Only the first len octets are compared: plain has room for a whole modulus, and the
            // rest may hold leftovers from an earlier contender.
            Require(path.decrypt(f->record(), KEY_PRIVATE, ciphertext->data(), static_cast<int32_t>(modulusLen),
                                 plain.data(), &len, f->units(), padding) == 0 &&
                        Block(plain.begin(), plain.begin() + len) == f->message,
                    "Calvorn " + name + " decryption, " + path.name);
        }
        std::size_t floorLen = 0;
        Require(f->FloorDecrypt(*ctx, *ciphertext, plain.data(), &floorLen) == 0 &&
                    Block(plain.begin(), plain.begin() + static_cast<long>(floorLen)) == f->message,
                "Mbed TLS " + name + " decryption");
        std::size_t peerLen = 0;
        Require(f->PeerDecrypt(peerDecrypt, *ciphertext, &peerLen) == 1 &&
                    Block(f->peerOut.begin(), f->peerOut.begin() + static_cast<long>(peerLen)) == f->message,
                "OpenSSL " + name + " decryption");
        add(
            name + " decrypt (private key)", true, ctx,
            [f, padding, ciphertext](const PathLibrary &path) {
                int32_t outLen = 0;
                path.decrypt(f->record(), KEY_PRIVATE, ciphertext->data(), 0, f->out.data(), &outLen, f->units(),
                             padding);
            },
            [f, ciphertext](RsaContext &context) {
                // The floor writes to out, not to plain, which is a local of AddRows and gone by
                // the time the batches run.
                std::size_t outLen = 0;
                f->FloorDecrypt(context, *ciphertext, f->out.data(), &outLen);
            },
            [f, peerDecrypt, ciphertext] {
                std::size_t outLen = 0;
                f->PeerDecrypt(peerDecrypt, *ciphertext, &outLen);
            },
            false);
    }

    // PSS is randomised: every signature must verify.
    {
        int32_t len = 0;
        for (const PathLibrary &path : Contenders()) {
            // Mbed TLS verifies the signature just written to out, before the next path replaces
            // it.
            Require(path.sign(f->record(), KEY_PRIVATE, f->hash.data(), 32, f->out.data(), &len, f->units(),
                              PADDING_PSS, SIG_HASH_SHA256) == 0 &&
                        f->FloorVerifies(*v21, f->out.data(), true),
                    "Calvorn PSS signature, " + path.name);
        }
        Require(f->FloorPssSign(f->out.data()) == 0 && f->FloorVerifies(*v21, f->out.data(), true),
                "Mbed TLS PSS signature");
        Require(f->PeerSign(f->peerPssSign.get()) == 1 && f->FloorVerifies(*v21, f->peerOut.data(), true),
                "OpenSSL PSS signature");
    }
    // FloorPssSign uses the fixture's v21 context by itself, so its closure ignores the context
    // argument. A cold row would therefore drop the constants of a copy that this floor never
    // touches, and alsoCold stays false.
    add(
        "PSS sign (SHA-256)", true, v21,
        [f](const PathLibrary &path) {
            int32_t len = 0;
            path.sign(f->record(), KEY_PRIVATE, f->hash.data(), 32, f->out.data(), &len, f->units(), PADDING_PSS,
                      SIG_HASH_SHA256);
        },
        [f](RsaContext &) { f->FloorPssSign(f->out.data()); }, [f] { f->PeerSign(f->peerPssSign.get()); }, false);
}

}  // namespace

void AddRsaRows(Suite &suite) {
    // The linked library makes its choice first, under the process's own
    // cap; then each copy is loaded under its own.
    RSA_KeyRecord empty{};
    uint8_t block[128] = {};
    // This must come before the first call of RsaPathLibraries, which changes CALVORN_RSA_PATH for
    // the whole process while it loads each copy.
    Require(RSA_Verfiy(empty, KEY_PUBLIC, block, 0, block, 1, PADDING_PKCS1_V15, SIG_HASH_RAW) == -1,
            "an empty record is refused");
    std::vector<std::string> pathColumns;
    // Same source and order as the extras AddRows attaches to each row, because PrintTables pairs
    // names and values by position.
    for (const PathLibrary &path : RsaPathLibraries()) pathColumns.push_back(path.name + " path");
    suite.tables.push_back({"RSA", "Mbed TLS", "OpenSSL",
                            "Private-key rows: the Mbed TLS floor is CRT without blinding plus its check against e "
                            "(the library's private operation does the same); OpenSSL blinds. The path columns are "
                            "the library capped to each RSA path, loaded once more per path. The target judges "
                            "the default path against OpenSSL.",
                            pathColumns});
    // The empty peer name matches the rows, which carry no peer either; with a name here,
    // PrintTables would show a peer time of zero.
    suite.tables.push_back({"RSA, cold floor", "cold Mbed TLS", "",
                            "The same floor with its Montgomery constants (RN, RP, RQ) dropped before every call: "
                            "what Mbed TLS costs when, like the library's per-call working key, it keeps nothing "
                            "between calls. The gap to the table above is the dependency's price for computing "
                            "them."});
    // Each size gets its own key and fixture. PrintTables keeps the order in which rows were
    // added, so the 1024-bit rows come first in both tables.
    for (int bits : {1024, 2048}) AddRows(suite, bits);
}

}  // namespace calvorn::bench
