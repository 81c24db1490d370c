#include "frame/status.hpp"
#include "rsa/block_limits.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/pkcs1_v15.hpp"
#include "rsa/random_octets.hpp"

#include <cstring>

namespace calvorn {

Status PKCS1_V15_Encrypt(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input, int32_t inputLen,
                         uint8_t *output) noexcept {
    const int32_t modulusLen = key.modulusLen;
    // modulusLen is at most 256 here, so the subtraction cannot overflow.
    if (inputLen < 0 || inputLen > modulusLen - kPkcs1V15EncryptionOverhead) return kFailure;

    RSA_WorkBlock work;  // the layout stays in the call's memory: input may overlap output
    uint8_t *const block = work.octets;
    const int32_t separator = modulusLen - inputLen - 1;
    block[0] = 0x00;
    block[1] = 0x02;
    for (int32_t i = 2; i < separator; ++i) block[i] = NonZeroRandomOctet();
    block[separator] = 0x00;
    if (inputLen > 0) std::memcpy(block + separator + 1, input, static_cast<std::size_t>(inputLen));

    return RSA_KeyOperationFromWorkBlock(key, keySelector, work, output);
}

}  // namespace calvorn
