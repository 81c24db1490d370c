/*
 * Builds the OAEP block in place: the plain data block is laid out first, then masked from a
 * random seed, and the seed is masked last. The label hash comes before any write, so its failure
 * leaves block untouched.
 */
#include "frame/wipe_on_exit.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/mgf1_sha256.hpp"
#include "rsa/oaep.hpp"
#include "rsa/random_octets.hpp"

#include <cstring>

namespace calvorn {

int OAEP_Encode(uint8_t *block, int32_t modulusLen, const uint8_t *message, int32_t messageLen) noexcept {
    const int32_t k = modulusLen;
    if (k < kOaepMinBlockLen || k > kMaxWorkBlockLen || messageLen < 0 || messageLen > k - kOaepMinBlockLen) {
        return 0;
    }
    uint8_t lHash[kOaepHashLen];
    if (!OAEP_LabelHash(lHash).ok()) return 0;

    uint8_t *const seed = block + 1;
    uint8_t *const db = block + 1 + kOaepHashLen;
    const int32_t dbLen = k - 1 - kOaepHashLen;
    // With k = 256 and 10 message octets the separator is at 245, after 180 zeros from 65 on; at
    // the maximum of 190 it is at 65 and the padding is empty.
    const int32_t separator = k - messageLen - 1;  // the 0x01 octet, counted in the block

    block[0] = 0x00;
    std::memcpy(db, lHash, kOaepHashLen);
    uint8_t *const ps = db + kOaepHashLen;
    std::memset(ps, 0x00, static_cast<std::size_t>(block + separator - ps));
    block[separator] = 0x01;
    if (messageLen > 0) std::memcpy(block + separator + 1, message, static_cast<std::size_t>(messageLen));
    FillRandomOctets(seed, kOaepHashLen);

    uint8_t dbMask[kMaxWorkBlockLen];
    WipeOnExit wipeDbMask(dbMask, static_cast<std::size_t>(dbLen));
    if (!MGF1_SHA256(dbMask, dbLen, seed, kOaepHashLen).ok()) return 0;
    XorOctets(db, dbMask, static_cast<std::size_t>(dbLen));

    uint8_t seedMask[kOaepHashLen];
    WipeOnExit wipe(seedMask, sizeof seedMask);
    // Hashes db already masked, since the decoder recovers the seed from the masked form.
    if (!MGF1_SHA256(seedMask, kOaepHashLen, db, static_cast<uint32_t>(dbLen)).ok()) return 0;
    XorOctets(seed, seedMask, sizeof seedMask);
    return 1;
}

}  // namespace calvorn
