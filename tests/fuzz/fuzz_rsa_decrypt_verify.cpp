// Decryption and verification under a consistent key with arbitrary
// ciphertexts and signatures. The fuzzer gives either the ciphertext itself
// or the block that the key operation is to reveal (the peer then makes the
// ciphertext), so that the padding checks see blocks of its choosing.
// Oracles, with the revealed block B from the peer's raw RSA operation:
// - v1.5 decryption succeeds exactly when B is 00 02 ... 00 M, with that M;
// - OAEP decryption succeeds exactly when the peer's EME-OAEP decoding
//   (SHA-256, MGF1-SHA-256, empty label) of B does, with the same message;
// - whatever either returns encrypts again to a block that decrypts to it;
// - verification succeeds exactly when B is 00 01 FF..FF 00 T for the
//   expected T of the hash id.
#include "calvorn.h"
#include "fuzz_support.hpp"

#include <openssl/evp.h>
#include <openssl/rsa.h>

using namespace calvorn::fuzz;

namespace {

// The DigestInfo prefixes of RFC 8017 §9.2 note 1 (MD4: OID 1.2.840.113549.2.4).
const Bytes kMdPrefix = calvorn::test::FromHex("3020300c06082a864886f70d020005000410");
const Bytes kSha1Prefix = calvorn::test::FromHex("3021300906052b0e03021a05000414");
const Bytes kSha256Prefix = calvorn::test::FromHex("3031300d060960864801650304020105000420");

// T for a hash id, or empty with ok = false when the id is refused.
Bytes ExpectedPayload(int32_t hashId, const Bytes &input, int32_t inputLen, bool &ok) {
    ok = true;
    auto digest = [&](const Bytes &prefix, std::size_t len) {
        Bytes t = prefix;
        t.insert(t.end(), input.begin(), input.begin() + static_cast<long>(len));
        return t;
    };
    switch (hashId) {
    case SIG_HASH_RAW:
        if (inputLen < 0 || inputLen == 34 || inputLen == 35 || inputLen == 51 ||
            static_cast<std::size_t>(inputLen) > input.size()) {
            ok = false;
            return {};
        }
        return Bytes(input.begin(), input.begin() + inputLen);
    case SIG_HASH_MD2:
    case SIG_HASH_MD4:
    case SIG_HASH_MD5: {
        Bytes t = digest(kMdPrefix, 16);
        t[13] = hashId == SIG_HASH_MD2 ? 0x02 : hashId == SIG_HASH_MD4 ? 0x04 : 0x05;
        return t;
    }
    case SIG_HASH_SHA1: return digest(kSha1Prefix, 20);
    case SIG_HASH_SHA256: return digest(kSha256Prefix, 32);
    default: ok = false; return {};
    }
}

// EME-OAEP decoding by the peer; -1 when it refuses.
int PeerOaepDecode(const Bytes &block, Bytes &message) {
    message.assign(block.size(), 0);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const int len = RSA_padding_check_PKCS1_OAEP_mgf1(message.data(), static_cast<int>(message.size()), block.data(),
                                                      static_cast<int>(block.size()), static_cast<int>(block.size()),
                                                      nullptr, 0, EVP_sha256(), EVP_sha256());
#pragma GCC diagnostic pop
    if (len >= 0) message.resize(static_cast<std::size_t>(len));
    return len < 0 ? -1 : len;
}

struct Decrypted {
    int32_t result;
    int32_t outputLen = kUnwrittenLen;
    Bytes message;
};

Decrypted Decrypt(const FuzzKey &key, int32_t keySelector, const uint8_t *ciphertext, int32_t padding) {
    const auto k = static_cast<std::size_t>(key.modulusLen);
    Guarded output(k);
    Decrypted d{};
    d.result =
        RSA_Decryption(key.record, keySelector, ciphertext, -1, output.data(), &d.outputLen, key.keyUnits, padding);
    Require(d.result == 0 || d.result == -1, "result neither 0 nor -1");
    if (d.result == 0) {
        Require(d.outputLen >= 0 && d.outputLen <= key.modulusLen - 3, "decrypted length out of range");
        Require(output.IntactBeyond(static_cast<std::size_t>(d.outputLen)), "decryption wrote past the message");
        d.message = output.Contents(static_cast<std::size_t>(d.outputLen));
    } else {
        Require(d.outputLen == kUnwrittenLen && output.Untouched(), "failed decryption wrote something");
    }
    return d;
}

// A decrypted message encrypts again (with the other key) into a block
// that decrypts to it.
void CheckReencrypts(const FuzzKey &key, int32_t keySelector, int32_t padding, const Bytes &message) {
    const int32_t longest = key.modulusLen - (padding == PADDING_OAEP ? 66 : 11);
    if (static_cast<int32_t>(message.size()) > longest) return;  // fits a block, not an encryption
    Guarded ciphertext(static_cast<std::size_t>(key.modulusLen));
    int32_t len = kUnwrittenLen;
    const int32_t encryptSelector = keySelector == KEY_PUBLIC ? KEY_PRIVATE : KEY_PUBLIC;
    Require(RSA_Encryption(key.record, encryptSelector, message.data(), static_cast<int32_t>(message.size()),
                           ciphertext.data(), &len, key.keyUnits, padding) == 0,
            "a decrypted message does not encrypt again");
    Require(len == key.modulusLen && ciphertext.IntactBeyond(static_cast<std::size_t>(len)), "re-encryption length");
    const Decrypted again = Decrypt(key, keySelector, ciphertext.data(), padding);
    Require(again.result == 0 && again.message == message, "re-encrypted message does not decrypt to itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const uint8_t mode = in.U8();
    const FuzzKey &key = PickKey(mode);
    const int32_t keySelector = (mode & 8) ? KEY_PRIVATE : KEY_PUBLIC;
    const bool givesBlock = (mode & 16) != 0;
    const int operation = (mode >> 5) % 3;  // v1.5 decryption, OAEP decryption, verification
    const auto k = static_cast<std::size_t>(key.modulusLen);
    std::srand(in.U32());

    Bytes ciphertext = in.Exactly(k), block;
    bool belowN;
    if (givesBlock) {
        block = ciphertext;
        // Below n: zero where n has no octets, and the octet after.
        std::fill(block.begin(), block.begin() + static_cast<long>(k - key.nOctets + 1), 0x00);
        // The value whose key operation reveals the block: the other direction.
        belowN = PeerRawOperation(key, keySelector == KEY_PUBLIC ? KEY_PRIVATE : KEY_PUBLIC, block, ciphertext);
        Require(belowN, "peer refused a block below n");
    } else {
        belowN = PeerRawOperation(key, keySelector, ciphertext, block);
    }
    Exact cipherBuffer(ciphertext);  // exactly k bytes

    if (operation < 2) {
        const int32_t padding = operation == 0 ? PADDING_PKCS1_V15 : PADDING_OAEP;
        const Decrypted got = Decrypt(key, keySelector, cipherBuffer.data(), padding);
        bool expectOk = false;
        Bytes expected;
        if (belowN && padding == PADDING_PKCS1_V15 && block[0] == 0x00 && block[1] == 0x02) {
            const auto separator = std::find(block.begin() + 2, block.end(), 0x00);
            expectOk = separator != block.end();
            if (expectOk) expected.assign(separator + 1, block.end());
        }
        if (belowN && padding == PADDING_OAEP) expectOk = PeerOaepDecode(block, expected) >= 0;
        Require((got.result == 0) == expectOk,
                "decryption accepts what the block rules refuse, or refuses what they accept");
        if (expectOk) {
            Require(got.message == expected, "decryption returned another message than the block holds");
            CheckReencrypts(key, keySelector, padding, got.message);
        }
        Require(cipherBuffer.Holds(ciphertext), "ciphertext changed");
        return 0;
    }

    const int32_t hashId = static_cast<int32_t>(in.U8() % 7);
    const int32_t inputLen = static_cast<int32_t>(in.U16() % (k + 1));
    const Bytes input = in.Exactly(std::max<std::size_t>(static_cast<std::size_t>(inputLen), 32));
    Exact inputBuffer(input);
    const int32_t r = RSA_Verfiy(key.record, keySelector, inputBuffer.data(), inputLen, cipherBuffer.data(),
                                 key.keyUnits, PADDING_PKCS1_V15, hashId);
    Require(r == 0 || r == -1, "result neither 0 nor -1");
    bool idOk = false;
    const Bytes payload = ExpectedPayload(hashId, input, inputLen, idOk);
    bool expectOk = false;
    if (belowN && idOk && payload.size() + 3 <= k) {
        Bytes encoded(k, 0xFF);
        encoded[0] = 0x00;
        encoded[1] = 0x01;
        encoded[k - payload.size() - 1] = 0x00;
        std::copy(payload.begin(), payload.end(), encoded.end() - static_cast<long>(payload.size()));
        expectOk = encoded == block;
    }
    Require((r == 0) == expectOk, "verification disagrees with the block rules");
    Require(inputBuffer.Holds(input), "input changed");
    Require(cipherBuffer.Holds(ciphertext), "signature changed");
    return 0;
}
