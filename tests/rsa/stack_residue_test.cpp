// No key material stays behind in the stack memory an RSA call used, its
// argument area included: every call runs on a thread stack the test owns,
// and afterwards no 16-octet window of p, q, d, dP or dQ (nor of the CRT's
// intermediate values), in either byte order, may be found anywhere in it.
// Meaningful with the library built as released (optimised): what the
// compiler keeps is what is measured.
#include "openssl_peer.hpp"
#include "owned_stack.hpp"
#include "rsa_calls.hpp"

#include <openssl/bn.h>
#include <openssl/rsa.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace calvorn::test {
namespace {

constexpr std::size_t kWindow = 16;
constexpr std::size_t kStackSize = 256 * 1024;

// The CRT's intermediate values for the ciphertext c: c mod p, c mod q,
// m1 = c^dP mod p and m2 = c^dQ mod q, which the engine holds in limb
// arrays of its own and must wipe as it wipes the key.
std::vector<BnPtr> CrtIntermediates(const TestKey &key, const Bytes &ciphertext) {
    BnCtxPtr ctx(BN_CTX_new());
    const BnPtr c(BN_bin2bn(ciphertext.data(), static_cast<int>(ciphertext.size()), nullptr));
    std::vector<BnPtr> values;
    for (const auto &[modulus, exponent] :
         {std::pair{key.parts.p.get(), key.parts.dP.get()}, std::pair{key.parts.q.get(), key.parts.dQ.get()}}) {
        BnPtr residue(BN_new()), power(BN_new());
        BN_mod(residue.get(), c.get(), modulus, ctx.get());
        BN_mod_exp(power.get(), c.get(), exponent, modulus, ctx.get());
        values.push_back(std::move(residue));
        values.push_back(std::move(power));
    }
    return values;
}

// Every 16-octet window of each secret, little-endian as the record and
// the limbs hold it, and big-endian as a block holds it.
std::unordered_set<std::string> SecretWindows(const TestKey &key, const std::vector<BnPtr> &more) {
    std::unordered_set<std::string> windows;
    std::vector<const BIGNUM *> secrets = {key.parts.p.get(), key.parts.q.get(), key.parts.d.get(), key.parts.dP.get(),
                                           key.parts.dQ.get()};
    for (const BnPtr &value : more) secrets.push_back(value.get());
    for (const BIGNUM *secret : secrets) {
        Bytes bigEndian(static_cast<std::size_t>(BN_num_bytes(secret)));
        BN_bn2bin(secret, bigEndian.data());
        Bytes littleEndian(bigEndian.rbegin(), bigEndian.rend());
        for (const Bytes *form : {&bigEndian, &littleEndian}) {
            for (std::size_t at = 0; at + kWindow <= form->size(); ++at) {
                windows.emplace(reinterpret_cast<const char *>(form->data() + at), kWindow);
            }
        }
    }
    return windows;
}

// Offsets in the stack where a window of a secret starts.
std::vector<std::size_t> Residue(const OwnedStack &stack, const std::unordered_set<std::string> &windows) {
    std::vector<std::size_t> found;
    for (std::size_t at = 0; at + kWindow <= stack.size(); ++at) {
        if (windows.count(std::string(reinterpret_cast<const char *>(stack.data() + at), kWindow)) != 0) {
            found.push_back(at);
        }
    }
    return found;
}

struct Case {
    const char *name;
    int32_t expected;
    // The export call, made with a record that lives on the heap, so that the
    // only copy on the owned stack is the one the call itself passes.
    std::function<int32_t(const RSA_KeyRecord &, uint8_t *, int32_t *)> call;
};

TEST(StackResidue, NoWindowOfAPrivateValueAfterAnyRsaCall) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers copy a by-value record whose address is taken into an
    // instrumented local of the callee, so the wipe reaches that copy and
    // not the caller's argument area: only an ordinary build measures it.
    GTEST_SKIP() << "measured in ordinary (release) builds only";
#endif
    const TestKey &key = SharedKey(1024);
    const Bytes message = PatternBytes(32, 3);
    const Bytes v15Ciphertext = PeerEncrypt(key, message, RSA_PKCS1_PADDING);
    const Bytes oaepCiphertext = PeerOaepNotV15(key, message);
    const Bytes signature = Sign(key.record, KEY_PRIVATE, message, 0, 1, PADDING_PKCS1_V15, SIG_HASH_SHA256).output;
    const uint8_t *in = message.data();
    const Bytes otherDigest = PatternBytes(32, 4);

    const std::vector<Case> cases = {
        {"encrypt v1.5, private key", 0,
         [&](const RSA_KeyRecord &r, uint8_t *out, int32_t *len) {
             return RSA_Encryption(r, KEY_PRIVATE, in, 32, out, len, 1, PADDING_PKCS1_V15);
         }},
        {"encrypt OAEP, public key", 0,
         [&](const RSA_KeyRecord &r, uint8_t *out, int32_t *len) {
             return RSA_Encryption(r, KEY_PUBLIC, in, 32, out, len, 1, PADDING_OAEP);
         }},
        {"decrypt v1.5", 0,
         [&](const RSA_KeyRecord &r, uint8_t *out, int32_t *len) {
             return RSA_Decryption(r, KEY_PRIVATE, v15Ciphertext.data(), 0, out, len, 1, PADDING_PKCS1_V15);
         }},
        {"decrypt OAEP", 0,
         [&](const RSA_KeyRecord &r, uint8_t *out, int32_t *len) {
             return RSA_Decryption(r, KEY_PRIVATE, oaepCiphertext.data(), 0, out, len, 1, PADDING_OAEP);
         }},
        {"sign v1.5", 0,
         [&](const RSA_KeyRecord &r, uint8_t *out, int32_t *len) {
             return RSA_Sign(r, KEY_PRIVATE, in, 0, out, len, 1, PADDING_PKCS1_V15, SIG_HASH_SHA256);
         }},
        {"sign PSS", 0,
         [&](const RSA_KeyRecord &r, uint8_t *out, int32_t *len) {
             return RSA_Sign(r, KEY_PRIVATE, in, 32, out, len, 1, PADDING_PSS, 0);
         }},
        {"verify v1.5", 0,
         [&](const RSA_KeyRecord &r, uint8_t *, int32_t *) {
             return RSA_Verfiy(r, KEY_PUBLIC, in, 0, signature.data(), 1, PADDING_PKCS1_V15, SIG_HASH_SHA256);
         }},
        {"verify, wrong digest", -1,
         [&](const RSA_KeyRecord &r, uint8_t *, int32_t *) {
             return RSA_Verfiy(r, KEY_PUBLIC, otherDigest.data(), 0, signature.data(), 1, PADDING_PKCS1_V15,
                               SIG_HASH_SHA256);
         }},
        {"decrypt, bad padding", -1,
         [&](const RSA_KeyRecord &r, uint8_t *out, int32_t *len) {
             return RSA_Decryption(r, KEY_PRIVATE, oaepCiphertext.data(), 0, out, len, 1, PADDING_PKCS1_V15);
         }},
        {"sign, block above n (keyUnits 2)", -1,
         [&](const RSA_KeyRecord &r, uint8_t *out, int32_t *len) {
             return RSA_Sign(r, KEY_PRIVATE, in, 0, out, len, 2, PADDING_PKCS1_V15, SIG_HASH_SHA256);
         }},
        {"encrypt, unknown padding", -1,
         [&](const RSA_KeyRecord &r, uint8_t *out, int32_t *len) {
             return RSA_Encryption(r, KEY_PRIVATE, in, 32, out, len, 1, 7);
         }},
        {"keyUnits 3, refused before the record is read", -1,
         [&](const RSA_KeyRecord &r, uint8_t *out, int32_t *len) {
             return RSA_Encryption(r, KEY_PRIVATE, in, 32, out, len, 3, PADDING_PKCS1_V15);
         }},
        {"null output, refused at once", -1,
         [&](const RSA_KeyRecord &r, uint8_t *, int32_t *len) {
             return RSA_Sign(r, KEY_PRIVATE, in, 0, nullptr, len, 1, PADDING_PKCS1_V15, SIG_HASH_SHA256);
         }},
    };

    // The v1.5 decryption's intermediates are looked for in every case; they
    // can only be left by that one.
    const auto windows = SecretWindows(key, CrtIntermediates(key, v15Ciphertext));
    const auto heapRecord = std::make_unique<RSA_KeyRecord>(key.record);
    RSA_KeyRecord brokenP = key.record;  // the private check fails
    brokenP.p[5] ^= 0x10;
    const auto heapBrokenRecord = std::make_unique<RSA_KeyRecord>(brokenP);

    for (const RSA_KeyRecord *record : {heapRecord.get(), heapBrokenRecord.get()}) {
        for (const Case &c : cases) {
            const bool broken = record == heapBrokenRecord.get();
            SCOPED_TRACE(std::string(c.name) + (broken ? ", broken p" : ""));
            auto output = std::make_unique<uint8_t[]>(kOutputRoom);
            auto outputLen = std::make_unique<int32_t>(0);
            int32_t result = 1;
            auto routine = [&] { result = c.call(*record, output.get(), outputLen.get()); };
            OwnedStack stack(kStackSize);
            stack.Run(routine);
            EXPECT_EQ(result, broken ? -1 : c.expected);
            const std::vector<std::size_t> residue = Residue(stack, windows);
            EXPECT_TRUE(residue.empty()) << residue.size() << " windows, the first at stack offset "
                                         << (residue.empty() ? 0 : residue.front()) << " of " << kStackSize;
        }
    }
}

}  // namespace
}  // namespace calvorn::test
