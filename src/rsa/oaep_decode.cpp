#include "frame/wipe_on_exit.hpp"
#include "rsa/arith/declassify.hpp"
#include "rsa/ct_octets.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/mgf1_sha256.hpp"
#include "rsa/oaep.hpp"

#include <cstring>

namespace calvorn {

int32_t OAEP_Decode(uint8_t *message, int32_t messageCapacity, const uint8_t *block, int32_t blockLen,
                    int32_t modulusLen) noexcept {
    const int32_t k = modulusLen;
    if (messageCapacity <= 0 || blockLen <= 0 || blockLen > k || k < kOaepMinBlockLen || k > kMaxWorkBlockLen) {
        return -1;
    }
    const int32_t dbLen = k - 1 - kOaepHashLen;
    const uint8_t *const maskedSeed = block + 1;
    const uint8_t *const maskedDb = block + 1 + kOaepHashLen;

    uint8_t db[kMaxWorkBlockLen];
    WipeOnExit wipeDb(db, static_cast<std::size_t>(dbLen));
    uint8_t seed[kOaepHashLen];
    WipeOnExit wipe(seed, sizeof seed);
    if (!MGF1_SHA256(seed, kOaepHashLen, maskedDb, static_cast<uint32_t>(dbLen)).ok()) return -1;
    XorOctets(seed, maskedSeed, sizeof seed);
    if (!MGF1_SHA256(db, dbLen, seed, kOaepHashLen).ok()) return -1;
    XorOctets(db, maskedDb, static_cast<std::size_t>(dbLen));

    uint8_t lHash[kOaepHashLen];
    if (!OAEP_LabelHash(lHash).ok()) return -1;

    // Every check runs over the whole block before the one decision, so the
    // time taken does not tell which check failed (RFC 8017 §7.1.2 note).
    uint32_t bad = NonZeroMask(block[0]) | NonZeroMask(Differ(db, lHash, kOaepHashLen));
    uint32_t passedNonZero = 0;  // all-ones once the first non-zero octet is behind
    uint32_t separator = 0;
    for (int32_t i = kOaepHashLen; i < dbLen; ++i) {
        const uint32_t octet = db[i];
        const uint32_t first = NonZeroMask(octet) & ~passedNonZero;
        separator |= first & static_cast<uint32_t>(i);
        bad |= first & NonZeroMask(octet ^ 0x01u);
        passedNonZero |= NonZeroMask(octet);
    }
    bad |= ~passedNonZero;
    if (Declassified(bad) != 0) return -1;

    // The verdict is in: the message's place and length are public.
    const int32_t start = static_cast<int32_t>(Declassified(separator)) + 1;
    const int32_t messageLen = dbLen - start;
    if (messageLen > messageCapacity) return -1;
    if (messageLen > 0) std::memcpy(message, db + start, static_cast<std::size_t>(messageLen));
    Declassify(message, static_cast<std::size_t>(messageLen));  // the finished result
    return messageLen;
}

}  // namespace calvorn
