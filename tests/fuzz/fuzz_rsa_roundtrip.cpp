// Encryption and signing under the fixed keys for arbitrary messages,
// digests, lengths and hash identifiers, against a model of the whole call:
// the target rebuilds the block the call must lay out from the rand()
// stream (v1.5 padding octets, OAEP seed, PSS salt), so that it knows the
// exact outcome.
// Oracles:
// - a length past the padding's limit, a negative one, a hash identifier
//   outside 0 to 5, or a PSS key whose modulus is shorter than its block is
//   refused before anything is written or drawn from rand();
// - otherwise the call draws exactly the octets the block needs and, when
//   the block is below n, returns the peer's raw RSA operation of that block
//   (a v1.5 signature is also OpenSSL's own), or, when it is not, returns -1
//   with output wiped;
// - ciphertexts decrypt back, with the other key; signatures verify, and not
//   for a changed digest or under another hash identifier; PSS signatures
//   verify under the peer.
// Input: mode (bits 0-2 key, bit 3 private selector, bits 4-5 operation),
// srand seed (4), length choice (1), hash id (1), then the message or digest.
#include "calvorn.h"
#include "fuzz_support.hpp"
#include "oaep_blocks.hpp"

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <climits>

using namespace calvorn::fuzz;
using calvorn::test::Concat;
using calvorn::test::FromHex;
using calvorn::test::PeerDigest;
using calvorn::test::PeerMgf1Sha256;

namespace {

enum Operation { kEncryptV15, kEncryptOaep, kSignV15, kSignPss };

std::size_t DigestLen(int32_t hashId) {
    switch (hashId) {
    case SIG_HASH_MD2:
    case SIG_HASH_MD4:
    case SIG_HASH_MD5: return 16;
    case SIG_HASH_SHA1: return 20;
    default: return 32;
    }
}

// T for a DigestInfo hash id (RFC 8017 §9.2 note 1; MD4: 1.2.840.113549.2.4).
Bytes DigestInfo(int32_t hashId, const Bytes &digest) {
    static const Bytes md = FromHex("3020300c06082a864886f70d020005000410");
    static const Bytes sha1 = FromHex("3021300906052b0e03021a05000414");
    static const Bytes sha256 = FromHex("3031300d060960864801650304020105000420");
    Bytes prefix = hashId == SIG_HASH_SHA1 ? sha1 : hashId == SIG_HASH_SHA256 ? sha256 : md;
    if (hashId <= SIG_HASH_MD5) prefix[13] = hashId == SIG_HASH_MD2 ? 0x02 : hashId == SIG_HASH_MD4 ? 0x04 : 0x05;
    return Concat(prefix, Bytes(digest.begin(), digest.begin() + static_cast<long>(DigestLen(hashId))));
}

// rand() after srand(seed), octet by octet, as the library draws it.
class RandStream {
public:
    explicit RandStream(unsigned seed) { std::srand(seed); }
    uint8_t Next() { return static_cast<uint8_t>(std::rand() & 0xFF); }
    Bytes Next(std::size_t n) {
        Bytes out(n);
        for (auto &octet : out) octet = Next();
        return out;
    }
};

Bytes V15EncryptionBlock(std::size_t k, const Bytes &message, RandStream &rand) {
    Bytes block{0x00, 0x02};
    while (block.size() < k - message.size() - 1) {
        const uint8_t octet = rand.Next();
        if (octet != 0) block.push_back(octet);
    }
    block.push_back(0x00);
    return Concat(block, message);
}

Bytes V15SignatureBlock(std::size_t k, const Bytes &payload) {
    Bytes block(k - payload.size(), 0xFF);
    block[0] = 0x00;
    block[1] = 0x01;
    block.back() = 0x00;
    return Concat(block, payload);
}

// EMSA-PSS-ENCODE (RFC 8017 §9.1.1), emBits = modBits - 1, as I2OSP of k octets.
Bytes PssBlock(const FuzzKey &key, const Bytes &mHash, const Bytes &salt) {
    const auto modBits = static_cast<std::size_t>(BN_num_bits(key.key->parts.n.get()));
    const std::size_t emBits = modBits - 1, emLen = (emBits + 7) / 8;
    const Bytes h = PeerDigest(EVP_sha256(), Concat(Concat(Bytes(8, 0x00), mHash), salt));
    Bytes db(emLen - 66, 0x00);
    db.push_back(0x01);
    db = Concat(db, salt);
    const Bytes mask = PeerMgf1Sha256(h, db.size());
    for (std::size_t i = 0; i < db.size(); ++i) db[i] ^= mask[i];
    db[0] &= static_cast<uint8_t>(0xFF >> (8 * emLen - emBits));
    Bytes em = Concat(Concat(db, h), Bytes{0xBC});
    em.insert(em.begin(), static_cast<std::size_t>(key.modulusLen) - em.size(), 0x00);
    return em;
}

int32_t Verify(const FuzzKey &key, int32_t keySelector, const Bytes &input, int32_t inputLen, const Bytes &signature,
               int32_t hashId) {
    Exact sig(signature), in(input);
    return RSA_Verfiy(key.record, keySelector, in.data(), inputLen, sig.data(), key.keyUnits, PADDING_PKCS1_V15,
                      hashId);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const uint8_t mode = in.U8();
    const FuzzKey &key = PickKey(mode);
    const int32_t keySelector = (mode & 8) ? KEY_PRIVATE : KEY_PUBLIC;
    const int32_t otherSelector = keySelector == KEY_PUBLIC ? KEY_PRIVATE : KEY_PUBLIC;
    const auto operation = static_cast<Operation>((mode >> 4) % 4);
    const unsigned seed = in.U32();
    const uint8_t lengthChoice = in.U8();
    const uint8_t hashByte = in.U8();
    const auto k = static_cast<std::size_t>(key.modulusLen);
    const bool encrypting = operation == kEncryptV15 || operation == kEncryptOaep;

    // hashId: mostly 0 to 7 (6 and 7 refused), sometimes any value.
    const int32_t hashId = hashByte < 0xF8 ? hashByte % 8 : in.I32();
    // The limit of what fits: messages and raw payloads.
    const int32_t limit = key.modulusLen - (operation == kEncryptOaep ? 66 : 11);
    const bool digestInfo = operation == kSignV15 && hashId >= SIG_HASH_MD2 && hashId <= SIG_HASH_SHA256;
    const bool takesLength = encrypting || (operation == kSignV15 && hashId == SIG_HASH_RAW);

    // The message, or raw payload: fuzzer bytes, at most k of them; the length
    // passed is theirs, or one past the limit, negative, or huge.
    Bytes message = in.Take(k);
    int32_t inputLen = static_cast<int32_t>(message.size());
    switch (lengthChoice % 8) {
    case 5: inputLen = limit + 1 + lengthChoice / 8 % 8; break;  // just past the limit
    case 6: inputLen = static_cast<int32_t>(in.U32() | 0x80000000u); break;
    case 7: inputLen = lengthChoice & 8 ? INT_MAX : static_cast<int32_t>(k + in.U16()); break;
    default: break;
    }
    if (inputLen >= 0 && static_cast<std::size_t>(inputLen) <= k) message.resize(static_cast<std::size_t>(inputLen));
    if (operation == kSignPss || digestInfo) message.resize(32, 0x00);  // the digest, at least 32 octets read
    Exact input(message);

    // What the call must do.
    bool refused = false;
    if (takesLength) refused = inputLen < 0 || inputLen > limit;
    if (operation == kSignV15 && (hashId < 0 || hashId > SIG_HASH_SHA256)) refused = true;
    if (operation == kSignPss && key.ShortModulus()) refused = true;
    Bytes block;  // the encoded block the call lays out, from the rand() stream
    RandStream rand(seed);
    if (!refused) {
        switch (operation) {
        case kEncryptV15: block = V15EncryptionBlock(k, message, rand); break;
        case kEncryptOaep:
            block = calvorn::test::MaskOaep(0x00, rand.Next(32), calvorn::test::OaepDb(k, message));
            break;
        case kSignV15: block = V15SignatureBlock(k, digestInfo ? DigestInfo(hashId, message) : message); break;
        case kSignPss: block = PssBlock(key, message, rand.Next(32)); break;
        }
    }
    const uint8_t drawAfter = rand.Next();
    Bytes expected;
    const bool belowN = !refused && PeerRawOperation(key, keySelector, block, expected);

    std::srand(seed);
    Guarded output(k);
    int32_t outputLen = kUnwrittenLen;
    const int32_t r = encrypting
                          ? RSA_Encryption(key.record, keySelector, input.data(), inputLen, output.data(), &outputLen,
                                           key.keyUnits, operation == kEncryptV15 ? PADDING_PKCS1_V15 : PADDING_OAEP)
                          : RSA_Sign(key.record, keySelector, input.data(), inputLen, output.data(), &outputLen,
                                     key.keyUnits, operation == kSignV15 ? PADDING_PKCS1_V15 : PADDING_PSS, hashId);
    Require(static_cast<uint8_t>(std::rand() & 0xFF) == drawAfter, "rand() drawn other than the block needs");
    Require(input.Holds(message), "input changed");
    if (refused) {
        Require(r == -1, "a length, hash id or key past the limits was accepted");
        Require(outputLen == kUnwrittenLen && output.Untouched(), "a refused call wrote something");
        return 0;
    }
    if (!belowN) {
        Require(r == -1, "a block not below n was accepted");
        Require(outputLen == kUnwrittenLen && output.Contents(k) == Bytes(k, 0x00) && output.IntactBeyond(k),
                "a failure after the layout left output unwiped");
        return 0;
    }
    Require(r == 0, "a call that fits was refused");
    Require(outputLen == key.modulusLen && output.IntactBeyond(k), "output length");
    const Bytes result = output.Contents(k);
    Require(result == expected, "the result is not the key operation of the block the rand() stream gives");

    const bool natural = !key.ShortModulus() && key.keyUnits == key.key->keyUnits;
    if (encrypting) {
        Guarded opened(k);
        int32_t openedLen = kUnwrittenLen;
        Exact ciphertext(result);
        Require(RSA_Decryption(key.record, otherSelector, ciphertext.data(), 0, opened.data(), &openedLen, key.keyUnits,
                               operation == kEncryptV15 ? PADDING_PKCS1_V15 : PADDING_OAEP) == 0,
                "decryption refused the library's own ciphertext");
        Require(
            openedLen == inputLen && opened.Contents(message.size()) == message && opened.IntactBeyond(message.size()),
            "round trip changed the message");
        if (keySelector == KEY_PUBLIC && natural) {
            const Bytes peer = calvorn::test::PeerDecrypt(
                *key.key, result, operation == kEncryptOaep ? RSA_PKCS1_OAEP_PADDING : RSA_PKCS1_PADDING);
            Require(peer == message, "the peer opens another message");
        }
        return 0;
    }
    if (operation == kSignPss) {
        if (keySelector != KEY_PUBLIC && natural) {
            Require(calvorn::test::PeerVerify(*key.key, EVP_sha256(), Bytes(message.begin(), message.begin() + 32),
                                              result, true),
                    "the peer rejects a PSS signature");
        }
        return 0;
    }
    // v1.5: OpenSSL's own signature where it signs that digest.
    const EVP_MD *md = hashId == SIG_HASH_MD5      ? EVP_md5()
                       : hashId == SIG_HASH_SHA1   ? EVP_sha1()
                       : hashId == SIG_HASH_SHA256 ? EVP_sha256()
                                                   : nullptr;
    if (md != nullptr && keySelector != KEY_PUBLIC && natural) {
        const Bytes digest(message.begin(), message.begin() + static_cast<long>(DigestLen(hashId)));
        Require(calvorn::test::PeerSign(*key.key, md, digest) == result, "OpenSSL signs the digest otherwise");
    }
    const bool rawOfDigestInfoLength = !digestInfo && (inputLen == 34 || inputLen == 35 || inputLen == 51);
    Require(Verify(key, otherSelector, message, inputLen, result, hashId) == (rawOfDigestInfoLength ? -1 : 0),
            "a signature does not verify (or a raw one of a DigestInfo's length does)");
    const std::size_t compared = digestInfo ? DigestLen(hashId) : message.size();
    if (compared > 0) {
        Bytes changed = message;
        changed[in.U8() % compared] ^= static_cast<uint8_t>(1 + in.U8() % 255);
        Require(Verify(key, otherSelector, changed, inputLen, result, hashId) == -1, "a changed digest verifies");
    }
    // A raw payload of a DigestInfo's length may itself be a DigestInfo.
    if (rawOfDigestInfoLength) return 0;
    const int32_t otherId = (hashId + 1 + in.U8() % 5) % 6;
    // Room for what any hash id reads: 32 digest bytes, or inputLen raw ones
    // (never more than the block: a longer raw expectation is refused unread).
    const auto rawRead = static_cast<std::size_t>(std::clamp(inputLen, 0, key.modulusLen));
    Bytes otherInput = message;
    otherInput.resize(std::max({message.size(), std::size_t{32}, rawRead}), 0);
    Require(Verify(key, otherSelector, otherInput, inputLen, result, otherId) == -1, "verifies under another hash id");
    return 0;
}
