#include "frame/status.hpp"
#include "rsa/arith/declassify.hpp"
#include "rsa/ct_octets.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/pkcs1_v15.hpp"

#include <cstring>

namespace calvorn {

Status PKCS1_V15_Decrypt(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input, uint8_t *output,
                         int32_t &outputLen) noexcept {
    const auto modulusLen = static_cast<uint32_t>(key.modulusLen);
    RSA_WorkBlock work;
    CALVORN_CHECK(RSA_KeyOperationIntoWorkBlock(key, keySelector, input, work));
    const uint8_t *const block = work.octets;

    // 00 02, then the first 00 from index 2 on is the separator; the whole
    // block is read before the one decision.
    const FirstZero separator = FindFirstZero(block, 2, modulusLen);
    const uint32_t bad = NonZeroMask(block[0]) | NonZeroMask(block[1] ^ 0x02u) | ~separator.found;
    if (Declassified(bad) != 0) return kFailure;

    const uint32_t start = Declassified(separator.index) + 1;  // the message's length is public now
    const uint32_t messageLen = modulusLen - start;
    outputLen = static_cast<int32_t>(messageLen);
    if (messageLen > 0) std::memcpy(output, block + start, messageLen);
    Declassify(output, messageLen);  // the finished result
    return kSuccess;
}

}  // namespace calvorn
