#include "rsa/mgf1_sha256.hpp"

#include "frame/status.hpp"
#include "frame/wipe_on_exit.hpp"
#include "rsa/sha256_digest.hpp"

#include <cstring>

namespace calvorn {

Status MGF1_SHA256(uint8_t *mask, int32_t maskLen, const uint8_t *seed, uint32_t seedLen) noexcept {
    if (maskLen <= 0) return kSuccess;
    const auto total = static_cast<uint32_t>(maskLen);
    // The final partial block is hashed here and only its needed octets are
    // copied, so nothing past maskLen is written (PSS keeps the seed there).
    uint8_t partial[kSha256Len];
    WipeOnExit wipe(partial, sizeof partial);

    uint32_t counter = 0;
    for (uint32_t offset = 0; offset < total; offset += kSha256Len, ++counter) {
        const uint8_t counterOctets[4] = {static_cast<uint8_t>(counter >> 24), static_cast<uint8_t>(counter >> 16),
                                          static_cast<uint8_t>(counter >> 8), static_cast<uint8_t>(counter)};
        Sha256Digest block;  // a fresh computation for every counter value
        CALVORN_CHECK(block.Start());
        CALVORN_CHECK(block.Update(seed, seedLen));
        CALVORN_CHECK(block.Update(counterOctets, sizeof counterOctets));
        const uint32_t remaining = total - offset;
        if (remaining >= static_cast<uint32_t>(kSha256Len)) {
            CALVORN_CHECK(block.Finish(mask + offset));
        } else {
            CALVORN_CHECK(block.Finish(partial));
            std::memcpy(mask + offset, partial, remaining);
        }
    }
    return kSuccess;
}

}  // namespace calvorn
