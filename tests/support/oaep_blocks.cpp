/*
 * Builds and opens OAEP blocks in memory without any RSA step, so that tests can form malformed
 * blocks or inspect the parts of one.
 */
#include "oaep_blocks.hpp"

#include "openssl_peer.hpp"

#include <openssl/evp.h>

namespace calvorn::test {
namespace {

Bytes Xor(Bytes a, const Bytes &b) {
    for (std::size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
    return a;
}

}  // namespace

const Bytes &OaepLabelHash() {
    static const Bytes lHash = PeerDigest(EVP_sha256(), Bytes());
    return lHash;
}

Bytes OaepDb(std::size_t k, const Bytes &message) {
    Bytes db = OaepLabelHash();
    // The length includes the hash already in db: k = 128 with 5 message octets gives 89, so 57
    // zeros follow the hash. A message over k - 66 octets would cut into the hash.
    db.resize(k - 1 - kOaepHashLen - message.size() - 1, 0x00);
    db.push_back(0x01);
    db.insert(db.end(), message.begin(), message.end());
    return db;
}

Bytes MaskOaep(uint8_t y, const Bytes &seed, const Bytes &db) {
    const Bytes maskedDb = Xor(db, PeerMgf1Sha256(seed, db.size()));
    Bytes block{y};
    // The seed's mask comes from the masked DB, so DB is masked first; unmasking must recover the
    // seed first.
    const Bytes maskedSeed = Xor(seed, PeerMgf1Sha256(maskedDb, kOaepHashLen));
    block.insert(block.end(), maskedSeed.begin(), maskedSeed.end());
    block.insert(block.end(), maskedDb.begin(), maskedDb.end());
    return block;
}

OaepParts UnmaskOaep(const Bytes &block) {
    const Bytes maskedSeed(block.begin() + 1, block.begin() + 1 + kOaepHashLen);
    const Bytes maskedDb(block.begin() + 1 + kOaepHashLen, block.end());
    const Bytes seed = Xor(maskedSeed, PeerMgf1Sha256(maskedDb, kOaepHashLen));
    return {block[0], seed, Xor(maskedDb, PeerMgf1Sha256(seed, maskedDb.size()))};
}

}  // namespace calvorn::test
