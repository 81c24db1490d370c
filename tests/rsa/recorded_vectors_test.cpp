// The vectors that tests/rsa/vectors/make_vectors.sh recorded with the openssl
// tool on the fixed keys (e = 65537, 3, 2^31 - 1 and 0xa1b2c3d5): v1.5
// signatures for every hash identifier, v1.5 and OAEP ciphertexts and PSS
// signatures, each through the exports of this library.
#include "built_key.hpp"
#include "fixture_keys.hpp"
#include "openssl_peer.hpp"
#include "pss_decoder.hpp"
#include "rsa/key_operations.hpp"
#include "rsa_calls.hpp"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace calvorn::test {
namespace {

struct Vector {
    std::string kind, key;
    int32_t hashId = 0;
    Bytes input, output;
};

Bytes HexOrEmpty(const std::string &field) {
    return field == "-" ? Bytes() : FromHex(field);
}

std::vector<Vector> ReadVectors() {
    const std::string path = RsaTestDataPath("vectors/rsa_vectors.txt");
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot open " + path);
    std::vector<Vector> vectors;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Vector v;
        std::string hashId, input, output;
        if (!(fields >> v.kind >> v.key >> hashId >> input >> output)) throw std::runtime_error("bad line: " + line);
        v.hashId = hashId == "-" ? 0 : std::stoi(hashId);
        v.input = HexOrEmpty(input);
        v.output = HexOrEmpty(output);
        vectors.push_back(std::move(v));
    }
    return vectors;
}

int32_t Len(const Bytes &bytes) {
    return static_cast<int32_t>(bytes.size());
}

Bytes Changed(Bytes bytes) {
    bytes.back() ^= 0x01;
    return bytes;
}

// v1.5 signing is deterministic: the library's signature is the recorded one,
// and the recorded one verifies, for the digest it was made over only.
void CheckV15Signature(const TestKey &key, const Vector &v) {
    const RsaCall call =
        Sign(key.record, KEY_PRIVATE, v.input, Len(v.input), key.keyUnits, PADDING_PKCS1_V15, v.hashId);
    ASSERT_EQ(call.result, 0);
    EXPECT_EQ(ToHex(Block(call, key.modulusLen)), ToHex(v.output));
    EXPECT_EQ(
        Verify(key.record, KEY_PUBLIC, v.input, Len(v.input), v.output, key.keyUnits, PADDING_PKCS1_V15, v.hashId), 0);
    EXPECT_EQ(Verify(key.record, KEY_PUBLIC, Changed(v.input), Len(v.input), v.output, key.keyUnits, PADDING_PKCS1_V15,
                     v.hashId),
              -1);
}

void CheckCiphertext(const TestKey &key, const Vector &v, int32_t padding) {
    const RsaCall call = Decrypt(key.record, KEY_PRIVATE, v.output, key.keyUnits, padding);
    ASSERT_EQ(call.result, 0);
    EXPECT_EQ(call.Written(), v.input);
    EXPECT_EQ(call.output[v.input.size()], kUnwritten);
}

// The library cannot verify PSS. The recorded signature, opened with its
// public operation and taken apart (pss_decoder.hpp), must show the layout the
// library's own encoder writes; and the library's signature over the same
// digest must verify under the peer.
void CheckPssSignature(const TestKey &key, const Vector &v) {
    WorkingKeyPtr working = BuildKey(key.record, key.keyUnits);
    const auto k = static_cast<std::size_t>(key.modulusLen);
    Bytes em(k);
    ASSERT_TRUE(RSA_PublicOp(*working, v.output.data(), em.data()).ok());
    ASSERT_EQ(key.bits % 8, 0) << "the recorded keys have whole-octet moduli";
    ExpectPssEncoding(em, static_cast<std::size_t>(key.bits) - 1, v.input);

    const RsaCall call = Sign(key.record, KEY_PRIVATE, v.input, 32, key.keyUnits, PADDING_PSS, 0);
    ASSERT_EQ(call.result, 0);
    EXPECT_TRUE(PeerVerify(key, EVP_sha256(), v.input, Block(call, key.modulusLen), true));
}

TEST(RecordedVectors, EveryVectorHoldsOnItsFixedKey) {
    const std::vector<Vector> vectors = ReadVectors();
    std::set<std::string> covered;
    for (const Vector &v : vectors) {
        SCOPED_TRACE(v.kind + " " + v.key + " hashId " + std::to_string(v.hashId) + ", input " +
                     std::to_string(v.input.size()) + " octets");
        const TestKey &key = FixtureKey(v.key);
        if (v.kind == "sign-v15") {
            CheckV15Signature(key, v);
        } else if (v.kind == "encrypt-v15") {
            CheckCiphertext(key, v, PADDING_PKCS1_V15);
        } else if (v.kind == "encrypt-oaep") {
            CheckCiphertext(key, v, PADDING_OAEP);
        } else if (v.kind == "sign-pss") {
            CheckPssSignature(key, v);
        } else {
            ADD_FAILURE() << "unknown kind";
        }
        covered.insert(v.kind + " " + v.key + (v.kind == "sign-v15" ? " " + std::to_string(v.hashId) : ""));
    }
    // Every kind, every hash identifier, on every fixed key.
    for (const std::string &name : FixtureKeyNames()) {
        for (const char *kind : {"encrypt-v15", "encrypt-oaep", "sign-pss"}) {
            EXPECT_EQ(covered.count(std::string(kind) + " " + name), 1u) << kind << " " << name;
        }
        for (int hashId = SIG_HASH_RAW; hashId <= SIG_HASH_SHA256; ++hashId) {
            EXPECT_EQ(covered.count("sign-v15 " + name + " " + std::to_string(hashId)), 1u) << name << " " << hashId;
        }
    }
}

}  // namespace
}  // namespace calvorn::test
