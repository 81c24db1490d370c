#include "frame/work_buffer.hpp"
#include "rsa/mgf1_sha256.hpp"
#include "rsa/oaep.hpp"

#include <cstring>

namespace calvorn {
namespace {

// All-ones when octet is non-zero, else 0, without a branch.
uint32_t NonZeroMask(uint32_t octet) noexcept { return 0u - ((octet | (0u - octet)) >> 31); }

}  // namespace

int32_t OAEP_Decode(uint8_t *message, int32_t messageCapacity, const uint8_t *block, int32_t blockLen,
                    int32_t modulusLen) noexcept {
    const int32_t k = modulusLen;
    if (messageCapacity <= 0 || blockLen <= 0 || blockLen > k || k < kOaepMinBlockLen) return -1;
    const int32_t dbLen = k - 1 - kOaepHashLen;
    const uint8_t *const maskedSeed = block + 1;
    const uint8_t *const maskedDb = block + 1 + kOaepHashLen;

    WorkBuffer db(static_cast<std::size_t>(dbLen));
    if (!db) return -1;
    uint8_t seed[kOaepHashLen];
    WipeOnExit wipe(seed, sizeof seed);
    if (MGF1_SHA256(seed, kOaepHashLen, maskedDb, static_cast<uint32_t>(dbLen)) != 0) return -1;
    XorOctets(seed, maskedSeed, sizeof seed);
    if (MGF1_SHA256(db.data(), dbLen, seed, kOaepHashLen) != 0) return -1;
    XorOctets(db.data(), maskedDb, db.size());

    uint8_t lHash[kOaepHashLen];
    if (OAEP_LabelHash(lHash) != 0) return -1;

    // Every check runs over the whole block before the one decision, so the
    // time taken does not tell which check failed (RFC 8017 §7.1.2 note).
    uint32_t bad = block[0];
    for (int32_t i = 0; i < kOaepHashLen; ++i) bad |= static_cast<uint32_t>(db.data()[i] ^ lHash[i]);
    uint32_t passedNonZero = 0;  // all-ones once the first non-zero octet is behind
    uint32_t separator = 0;
    for (int32_t i = kOaepHashLen; i < dbLen; ++i) {
        const uint32_t octet = db.data()[i];
        const uint32_t first = NonZeroMask(octet) & ~passedNonZero;
        separator |= first & static_cast<uint32_t>(i);
        bad |= first & (octet ^ 0x01u);
        passedNonZero |= NonZeroMask(octet);
    }
    bad |= ~passedNonZero & 1u;
    if (bad != 0) return -1;

    const int32_t messageLen = dbLen - static_cast<int32_t>(separator) - 1;
    if (messageLen > messageCapacity) return -1;
    if (messageLen > 0) {
        std::memcpy(message, db.data() + separator + 1, static_cast<std::size_t>(messageLen));
    }
    return messageLen;
}

}  // namespace calvorn
