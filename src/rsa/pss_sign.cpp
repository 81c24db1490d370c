#include "frame/status.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/pss.hpp"

#include <cstddef>

namespace calvorn {

Status PSS_Sign(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *digest, uint8_t *output) noexcept {
    const std::size_t modulusOctets = (ModulusBits(key) + 7) / 8;
    if (modulusOctets != static_cast<std::size_t>(key.modulusLen)) return kFailure;
    RSA_WorkBlock work;  // the layout stays in the call's memory: digest may overlap output
    if (PSS_Encode(key, work.octets, digest) != 1) return kFailure;
    return RSA_KeyOperationFromWorkBlock(key, keySelector, work, output);
}

}  // namespace calvorn
