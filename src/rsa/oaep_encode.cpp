#include "frame/work_buffer.hpp"
#include "rsa/mgf1_sha256.hpp"
#include "rsa/oaep.hpp"
#include "rsa/random_octets.hpp"

#include <cstring>

namespace calvorn {

int OAEP_Encode(uint8_t *block, int32_t modulusLen, const uint8_t *message, int32_t messageLen) noexcept {
    const int32_t k = modulusLen;
    if (k < kOaepMinBlockLen || messageLen < 0 || messageLen > k - kOaepMinBlockLen) return 0;
    uint8_t lHash[kOaepHashLen];
    if (OAEP_LabelHash(lHash) != 0) return 0;

    uint8_t *const seed = block + 1;
    uint8_t *const db = block + 1 + kOaepHashLen;
    const int32_t dbLen = k - 1 - kOaepHashLen;
    const int32_t separator = k - messageLen - 1;  // the 0x01 octet, counted in the block

    block[0] = 0x00;
    std::memcpy(db, lHash, kOaepHashLen);
    uint8_t *const ps = db + kOaepHashLen;
    std::memset(ps, 0x00, static_cast<std::size_t>(block + separator - ps));
    block[separator] = 0x01;
    if (messageLen > 0) std::memcpy(block + separator + 1, message, static_cast<std::size_t>(messageLen));
    FillRandomOctets(seed, kOaepHashLen);

    WorkBuffer dbMask(static_cast<std::size_t>(dbLen));
    if (!dbMask) return 0;
    if (MGF1_SHA256(dbMask.data(), dbLen, seed, kOaepHashLen) != 0) return 0;
    XorOctets(db, dbMask.data(), dbMask.size());

    uint8_t seedMask[kOaepHashLen];
    WipeOnExit wipe(seedMask, sizeof seedMask);
    if (MGF1_SHA256(seedMask, kOaepHashLen, db, static_cast<uint32_t>(dbLen)) != 0) return 0;
    XorOctets(seed, seedMask, sizeof seedMask);
    return 1;
}

}  // namespace calvorn
