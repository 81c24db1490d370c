// PKCS#1 v1.5 signatures (block type 1) through RSA_Sign and RSA_Verfiy:
// byte identity with OpenSSL, the DigestInfo layouts, raw signing, the
// verification rules and the failure results.
#include "openssl_peer.hpp"
#include "rsa_calls.hpp"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace calvorn::test {
namespace {

// Iterator offsets and the library's length arguments are signed, so the size is converted once
// here.
int32_t Len(const Bytes &bytes) {
    return static_cast<int32_t>(bytes.size());
}

// 00 01 FF...FF 00 payload, modulusLen bytes.
Bytes TypeOneBlock(int32_t modulusLen, const Bytes &payload) {
    // Filling with 0xFF first makes the padding whatever the payload leaves free. The payload may
    // have at most modulusLen - 3 octets: at that size the separator falls on index 2 and the
    // padding is empty, while a longer one would overwrite the header.
    Bytes block(static_cast<std::size_t>(modulusLen), 0xFF);
    block[0] = 0x00;
    block[1] = 0x01;
    block[block.size() - payload.size() - 1] = 0x00;
    std::copy(payload.begin(), payload.end(), block.end() - Len(payload));
    return block;
}

class Pkcs1V15Signature : public ::testing::TestWithParam<int> {
protected:
    const TestKey &key_ = SharedKey(GetParam());
    // Has to stay below key_, which it reads during initialisation.
    const int32_t k_ = key_.modulusLen;

    RsaCall SignWith(int32_t keySelector, const Bytes &input, int32_t inputLen, int32_t hashId) const {
        return Sign(key_.record, keySelector, input, inputLen, key_.keyUnits, PADDING_PKCS1_V15, hashId);
    }
};

TEST_P(Pkcs1V15Signature, MatchesThePeerAndAcceptsItsSignatures) {
    struct Row {
        const EVP_MD *md;
        int32_t hashId;
    };
    for (const Row row :
         {Row{EVP_sha1(), SIG_HASH_SHA1}, Row{EVP_sha256(), SIG_HASH_SHA256}, Row{EVP_md5(), SIG_HASH_MD5}}) {
        SCOPED_TRACE(row.hashId);
        // The row's hashId doubles as the pattern seed, so each algorithm signs a different
        // digest.
        const Bytes digest = PeerDigest(row.md, PatternBytes(100, static_cast<uint32_t>(row.hashId)));
        const Bytes peerSignature = PeerSign(key_, row.md, digest);

        const RsaCall call = SignWith(KEY_PRIVATE, digest, Len(digest), row.hashId);
        ASSERT_EQ(call.result, 0);
        EXPECT_EQ(call.outputLen, k_);
        // PKCS#1 v1.5 signing involves no random octets, so two correct implementations must agree
        // byte for byte.
        EXPECT_EQ(Block(call, k_), peerSignature);
        EXPECT_EQ(call.output[static_cast<std::size_t>(k_)], kUnwritten);
        // The inputLen of 0 is deliberate: with a hash selected, the digest length follows from
        // hashId and the argument is not consulted.
        EXPECT_EQ(
            Verify(key_.record, KEY_PUBLIC, digest, 0, peerSignature, key_.keyUnits, PADDING_PKCS1_V15, row.hashId), 0);
    }
}

// OpenSSL signs neither MD2 nor MD4 digests; the block inside the signature
// is compared with the DER layout instead.
TEST_P(Pkcs1V15Signature, Md2AndMd4BlocksCarryTheirDigestInfo) {
    struct Row {
        int32_t hashId;
        const char *digestInfo;
    };
    // The two prefixes have 18 octets each and differ in a single one, the last octet of the
    // algorithm's object identifier.
    for (const Row row : {Row{SIG_HASH_MD2, "3020300c06082a864886f70d020205000410"},
                          Row{SIG_HASH_MD4, "3020300c06082a864886f70d020405000410"}}) {
        SCOPED_TRACE(row.hashId);
        const Bytes digest = PatternBytes(16, 40u + static_cast<uint32_t>(row.hashId));
        const RsaCall call = SignWith(KEY_PRIVATE, digest, 0, row.hashId);
        ASSERT_EQ(call.result, 0);
        const Bytes signature = Block(call, k_);
        const Bytes block = PeerRawPublic(key_, signature);
        EXPECT_EQ(ToHex(block), ToHex(TypeOneBlock(k_, Concat(FromHex(row.digestInfo), digest))));
        // Three framing octets, an 18-octet prefix and a 16-octet digest make 37, leaving 91
        // octets of 0xFF for a 1024-bit key. The count runs over the whole block, so the digest
        // itself must contain no 0xFF.
        EXPECT_EQ(std::count(block.begin(), block.end(), 0xFF), k_ - 37);
        EXPECT_EQ(Verify(key_.record, KEY_PUBLIC, digest, 0, signature, key_.keyUnits, PADDING_PKCS1_V15, row.hashId),
                  0);
    }
}

TEST_P(Pkcs1V15Signature, RawSigningLengths) {
    const Bytes input = PatternBytes(static_cast<std::size_t>(k_), 5);
    struct Row {
        int32_t inputLen;
        bool signs;
    };
    // Raw signing takes its length from inputLen. The limit is k_ - 11, 117 for a 1024-bit key,
    // and 0 signs an empty payload. The negative and extreme lengths must be refused before the
    // input is read, as it holds k_ octets and no more.
    for (const Row row : {Row{0, true}, Row{20, true}, Row{k_ - 11, true}, Row{k_ - 10, false}, Row{k_, false},
                          Row{-1, false}, Row{INT_MIN, false}, Row{INT_MAX, false}}) {
        SCOPED_TRACE(row.inputLen);
        const RsaCall call = SignWith(KEY_PRIVATE, input, row.inputLen, SIG_HASH_RAW);
        if (!row.signs) {
            EXPECT_EQ(call.result, -1);
            EXPECT_EQ(call.outputLen, kUnwrittenLen);
            EXPECT_TRUE(call.OutputUntouched());
            continue;
        }
        ASSERT_EQ(call.result, 0);
        EXPECT_EQ(call.outputLen, k_);
        const Bytes payload(input.begin(), input.begin() + row.inputLen);
        // A raw payload goes into the block without a DigestInfo in front, so the expected block
        // is built from the payload alone.
        EXPECT_EQ(PeerRawPublic(key_, Block(call, k_)), TypeOneBlock(k_, payload));
    }
}

TEST_P(Pkcs1V15Signature, RefusalsLeaveOutputUntouched) {
    RSA_KeyRecord brokenRecord = key_.record;
    // Flipping bit 1 changes d but leaves it odd. The record is a copy, so the shared key keeps
    // its valid d.
    brokenRecord.d[0] ^= 0x02;
    const Bytes digest = PatternBytes(32, 8);
    struct Row {
        const char *name;
        const RSA_KeyRecord *record;
        int32_t padding;
        int32_t hashId;
    };
    // Each row departs from a valid SHA-256 call in one respect, so the refusal can be traced to
    // that argument or record.
    const Row rows[] = {
        {"hashId 6", &key_.record, PADDING_PKCS1_V15, 6},
        {"hashId -1", &key_.record, PADDING_PKCS1_V15, -1},
        {"hashId INT_MIN", &key_.record, PADDING_PKCS1_V15, INT_MIN},
        {"padding OAEP", &key_.record, PADDING_OAEP, SIG_HASH_SHA256},
        {"padding 3", &key_.record, 3, SIG_HASH_SHA256},
        {"padding -1", &key_.record, -1, SIG_HASH_SHA256},
        {"private check fails", &brokenRecord, PADDING_PKCS1_V15, SIG_HASH_SHA256},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const RsaCall call = Sign(*row.record, KEY_PRIVATE, digest, 32, key_.keyUnits, row.padding, row.hashId);
        EXPECT_EQ(call.result, -1);
        EXPECT_EQ(call.outputLen, kUnwrittenLen);
        EXPECT_TRUE(call.OutputUntouched());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Pkcs1V15Signature, ::testing::Values(1024, 2048));

// Every verification rule against one 1024-bit key: library signatures and
// hand-built blocks sealed with the peer's raw private operation.
TEST(Pkcs1V15Verification, Rules) {
    const TestKey &key = SharedKey(1024);
    const int32_t k = key.modulusLen;
    // The lambda returns a value, so it uses EXPECT_EQ: a fatal ASSERT would need a function
    // returning void.
    auto sign = [&](int32_t keySelector, const Bytes &input, int32_t inputLen, int32_t hashId) {
        const RsaCall call = Sign(key.record, keySelector, input, inputLen, 1, PADDING_PKCS1_V15, hashId);
        EXPECT_EQ(call.result, 0);
        return Block(call, k);
    };
    // The raw private operation signs whatever block it is given, which allows malformed blocks
    // that RSA_Sign would not build.
    auto seal = [&](const Bytes &block) { return PeerRawPrivate(key, block); };
    // Takes its argument by value, so the digest passed in stays as it was for the other rows.
    auto changed = [](Bytes bytes, std::size_t at) {
        bytes[at] ^= 0x01;
        return bytes;
    };

    const Bytes md5 = PatternBytes(16, 1);
    const Bytes sha1 = PatternBytes(20, 2);
    const Bytes sha256WithTail = PatternBytes(64, 3);  // digest, then bytes never looked at
    // The first 32 octets match sha256WithTail and the rest differ. Verification must accept it,
    // because a SHA-256 digest ends there.
    const Bytes otherTail = Concat(Bytes(sha256WithTail.begin(), sha256WithTail.begin() + 32), PatternBytes(32, 4));
    const Bytes raw = PatternBytes(static_cast<std::size_t>(k), 5);

    const Bytes md5Signature = sign(KEY_PRIVATE, md5, 0, SIG_HASH_MD5);
    const Bytes sha256Signature = sign(KEY_PRIVATE, sha256WithTail, 0, SIG_HASH_SHA256);
    // Signed with the public key, so the rows below can show that verification has to use the
    // opposite half of the pair.
    const Bytes publicSignature = sign(KEY_PUBLIC, sha1, 0, SIG_HASH_SHA1);
    const Bytes raw20Signature = sign(KEY_PRIVATE, raw, 20, SIG_HASH_RAW);
    const Bytes rawEmptySignature = sign(KEY_PRIVATE, raw, 0, SIG_HASH_RAW);

    const Bytes raw20(raw.begin(), raw.begin() + 20);
    Bytes nonFfPadding = TypeOneBlock(k, raw20);
    // The 20-octet payload puts the separator at 128 - 20 - 1 = 107, so index 40 lies well inside
    // the 0xFF padding.
    nonFfPadding[40] = 0xFE;
    Bytes noSeparator(static_cast<std::size_t>(k), 0xFF);
    noSeparator[0] = 0x00;
    noSeparator[1] = 0x01;
    Bytes typeTwo = TypeOneBlock(k, raw20);
    typeTwo[1] = 0x02;
    Bytes leadingOne = TypeOneBlock(k, raw20);
    leadingOne[0] = 0x01;
    Bytes modulus(static_cast<std::size_t>(k));
    // The signature value n is not below the modulus and must be refused before any block is
    // decoded.
    BN_bn2binpad(key.parts.n.get(), modulus.data(), k);

    // The last two members have defaults, so most rows stop at the result and verify with the
    // public key under PKCS#1 v1.5 padding.
    struct Row {
        std::string name;
        Bytes signature;
        int32_t hashId;
        Bytes input;
        int32_t inputLen;
        int32_t result;
        int32_t keySelector = KEY_PUBLIC;
        int32_t padding = PADDING_PKCS1_V15;
    };
    // The empty-padding row has to be sealed by the peer: its payload of k - 3 octets is over the
    // k - 11 that signing accepts, yet verification takes it. The rows that change inputLen for a
    // raw signature show that the stated length must equal the payload's, with neither a shorter
    // nor a longer prefix accepted.
    std::vector<Row> rows = {
        {"MD5 under MD5", md5Signature, SIG_HASH_MD5, md5, 0, 0},
        {"MD5 under MD2", md5Signature, SIG_HASH_MD2, md5, 0, -1},
        {"MD5 under MD4", md5Signature, SIG_HASH_MD4, md5, 0, -1},
        {"MD5, last digest byte changed", md5Signature, SIG_HASH_MD5, changed(md5, 15), 0, -1},
        {"SHA-256, other bytes beyond the digest", sha256Signature, SIG_HASH_SHA256, otherTail, 0, 0},
        {"SHA-256, first digest byte changed", sha256Signature, SIG_HASH_SHA256, changed(sha256WithTail, 0), 0, -1},
        {"SHA-256 under SHA-1", sha256Signature, SIG_HASH_SHA1, sha256WithTail, 0, -1},
        {"raw 20", raw20Signature, SIG_HASH_RAW, raw, 20, 0},
        {"raw 20, inputLen 19", raw20Signature, SIG_HASH_RAW, raw, 19, -1},
        {"raw 20, inputLen 21", raw20Signature, SIG_HASH_RAW, raw, 21, -1},
        {"raw 20, inputLen -20", raw20Signature, SIG_HASH_RAW, raw, -20, -1},
        {"raw 20, last byte changed", raw20Signature, SIG_HASH_RAW, changed(raw, 19), 20, -1},
        {"raw 20 under SHA-1", raw20Signature, SIG_HASH_SHA1, raw, 20, -1},
        {"raw empty, inputLen 0", rawEmptySignature, SIG_HASH_RAW, raw, 0, 0},
        {"raw empty, inputLen 1", rawEmptySignature, SIG_HASH_RAW, raw, 1, -1},
        {"empty padding string", seal(TypeOneBlock(k, Bytes(raw.begin(), raw.end() - 3))), SIG_HASH_RAW, raw, k - 3, 0},
        {"padding byte 0xFE", seal(nonFfPadding), SIG_HASH_RAW, raw, 20, -1},
        {"no separator", seal(noSeparator), SIG_HASH_RAW, raw, 0, -1},
        {"block type 2", seal(typeTwo), SIG_HASH_RAW, raw, 20, -1},
        {"leading byte 0x01", seal(leadingOne), SIG_HASH_RAW, raw, 20, -1},
        {"signature equal to n", modulus, SIG_HASH_RAW, raw, 20, -1},
        {"hashId 6", md5Signature, 6, md5, 0, -1},
        {"hashId -1", md5Signature, -1, md5, 0, -1},
        {"hashId 6, raw block", raw20Signature, 6, raw, 20, -1},
        {"padding OAEP", md5Signature, SIG_HASH_MD5, md5, 0, -1, KEY_PUBLIC, PADDING_OAEP},
        {"padding PSS", md5Signature, SIG_HASH_MD5, md5, 0, -1, KEY_PUBLIC, PADDING_PSS},
        {"signed public, verified private", publicSignature, SIG_HASH_SHA1, sha1, 0, 0, KEY_PRIVATE},
        {"signed public, verified public", publicSignature, SIG_HASH_SHA1, sha1, 0, -1, KEY_PUBLIC},
        {"signed private, verified private", md5Signature, SIG_HASH_MD5, md5, 0, -1, KEY_PRIVATE},
    };
    // Raw payloads of a DigestInfo's length are signed but never verify.
    for (int32_t len : {34, 35, 51}) {
        // The lengths are prefix plus digest: 18 + 16 = 34 for MD2, MD4 and MD5, 15 + 20 = 35 for
        // SHA-1 and 19 + 32 = 51 for SHA-256. Signing such a payload succeeds inside the lambda,
        // and the -1 is for verification.
        rows.push_back(
            {"raw " + std::to_string(len), sign(KEY_PRIVATE, raw, len, SIG_HASH_RAW), SIG_HASH_RAW, raw, len, -1});
    }

    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Working copies, compared with the row after the call to show that verification changes
        // neither the input nor the signature.
        const Bytes input = row.input, signature = row.signature;
        EXPECT_EQ(RSA_Verfiy(key.record, row.keySelector, input.data(), row.inputLen, signature.data(), 1, row.padding,
                             row.hashId),
                  row.result);
        EXPECT_EQ(input, row.input);
        EXPECT_EQ(signature, row.signature);
    }
}

}  // namespace
}  // namespace calvorn::test
