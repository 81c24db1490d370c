#include "frame/status.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/pkcs1_v15.hpp"

#include <cstring>

namespace calvorn {

int PKCS1_V15_Decrypt(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input,
                      uint8_t *output, int32_t *outputLen) noexcept {
    const int32_t modulusLen = key.modulusLen;
    RSA_WorkBlock work;
    CALVORN_CHECK(RSA_KeyOperationIntoWorkBlock(key, keySelector, input, work));
    const uint8_t *const block = work.octets;

    if (block[0] != 0x00 || block[1] != 0x02) return kFailure;
    const auto *end = block + modulusLen;
    const auto *separator = static_cast<const uint8_t *>(std::memchr(block + 2, 0x00, static_cast<std::size_t>(end - (block + 2))));
    if (separator == nullptr) return kFailure;

    const auto messageLen = static_cast<int32_t>(end - separator - 1);
    *outputLen = messageLen;
    if (messageLen > 0) std::memcpy(output, separator + 1, static_cast<std::size_t>(messageLen));
    return 0;
}

}  // namespace calvorn
