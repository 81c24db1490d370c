#include "frame/status.hpp"
#include "rsa/arith/declassify.hpp"
#include "rsa/ct_octets.hpp"
#include "rsa/digest_info.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/pkcs1_v15.hpp"

namespace calvorn {

Status PKCS1_V15_Verify(RSA_WorkingKey &key, int32_t keySelector, int32_t hashId, const uint8_t *input,
                        int32_t inputLen, const uint8_t *signature) noexcept {
    const auto modulusLen = static_cast<uint32_t>(key.modulusLen);
    RSA_WorkBlock work;
    CALVORN_CHECK(RSA_KeyOperationIntoWorkBlock(key, keySelector, signature, work));
    const uint8_t *const block = work.octets;

    // 00 01, any number of FF octets (none included), 00: the block is read
    // whole, and the payload's length L = modulusLen - separator - 1 is only
    // compared, never used as an offset. A block that came from the private
    // key stays unseen up to the verdict.
    const FirstZero separator = FindFirstZero(block, 2, modulusLen);
    uint32_t bad = NonZeroMask(block[0]) | NonZeroMask(block[1] ^ 0x01u) | ~separator.found;
    for (uint32_t i = 2; i < modulusLen; ++i) bad |= LessMask(i, separator.index) & NonZeroMask(block[i] ^ 0xFFu);
    const uint32_t payloadLen = modulusLen - separator.index - 1;

    // The payload's length decides first: a DigestInfo length is never raw.
    uint32_t match = 0;
    if (const DigestInfoForm *form = FindDigestInfoForm(hashId)) {
        const auto length = static_cast<uint32_t>(form->Length());
        uint8_t expected[kSha256DigestInfoLen];
        WriteDigestInfo(*form, input, expected);
        match = EqualMask(payloadLen, length) & ZeroMask(Differ(block + modulusLen - length, expected, length));
    } else if (hashId == SIG_HASH_RAW) {
        // L is at most modulusLen - 3: a longer expectation never matches.
        if (inputLen < 0 || static_cast<uint32_t>(inputLen) > modulusLen - 3) return kFailure;
        const auto length = static_cast<uint32_t>(inputLen);
        match = EqualMask(payloadLen, length) & ~EqualMask(payloadLen, kMdDigestInfoLen) &
                ~EqualMask(payloadLen, kSha1DigestInfoLen) & ~EqualMask(payloadLen, kSha256DigestInfoLen) &
                ZeroMask(Differ(block + modulusLen - length, input, length));
    }
    return Declassified(~bad & match) != 0 ? kSuccess : kFailure;
}

}  // namespace calvorn
