#include "frame/status.hpp"
#include "rsa/key_operations.hpp"
#include "rsa/pss.hpp"

#include <cstddef>

namespace calvorn {

int PSS_Sign(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *digest, uint8_t *output) noexcept {
    const std::size_t modulusOctets = (ModulusBits(key) + 7) / 8;
    if (modulusOctets != static_cast<std::size_t>(key.modulusLen)) return kFailure;
    if (PSS_Encode(key, output, digest) != 1) return kFailure;
    return RSA_KeyOperation(key, keySelector, output, output);
}

}  // namespace calvorn
