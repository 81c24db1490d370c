// The PSS decoding of RFC 8017 §9.1.2 for SHA-256, MGF1-SHA-256 and a
// 32-octet salt, with OpenSSL's MGF1 and SHA-256 as the oracle: the tests'
// one way to take an encoded message apart.
#pragma once

#include "bytes.hpp"
#include "openssl_peer.hpp"

#include <openssl/evp.h>

#include <gtest/gtest.h>

namespace calvorn::test {

// Checks every piece of EM (emBits = modBits - 1; a block whose emBits is a
// whole number of octets loses its leading zero octet first): the cleared
// top bits, the trailer 0xBC, DB = zeros || 01 || salt and
// H = SHA-256(eight zeros || mHash || salt). Gives the salt it found.
inline Bytes ExpectPssEncoding(const Bytes &em, std::size_t emBits, const Bytes &mHash) {
    constexpr std::size_t kHashLen = 32, kSaltLen = 32;
    const std::size_t emLen = em.size();
    EXPECT_EQ(emLen, (emBits + 7) / 8);
    if (emLen < kHashLen + kSaltLen + 2) {
        ADD_FAILURE() << "EM of " << emLen << " octets is too short for PSS";
        return Bytes();
    }
    const auto clearedBits = static_cast<unsigned>(8 * emLen - emBits);
    EXPECT_EQ(em[0] & ~(0xFFu >> clearedBits), 0u);
    EXPECT_EQ(em.back(), 0xBC);

    const Bytes h(em.end() - 1 - kHashLen, em.end() - 1);
    Bytes db(em.begin(), em.end() - 1 - kHashLen);
    const Bytes dbMask = PeerMgf1Sha256(h, db.size());
    for (std::size_t i = 0; i < db.size(); ++i) db[i] ^= dbMask[i];
    db[0] = static_cast<uint8_t>(db[0] & (0xFFu >> clearedBits));
    const Bytes salt(db.end() - kSaltLen, db.end());
    Bytes expectedDb(emLen - kHashLen - kSaltLen - 2, 0x00);
    expectedDb.push_back(0x01);
    EXPECT_EQ(ToHex(db), ToHex(Concat(expectedDb, salt)));
    EXPECT_EQ(h, PeerDigest(EVP_sha256(), Concat(Concat(Bytes(8, 0x00), mHash), salt)));
    return salt;
}

}  // namespace calvorn::test
