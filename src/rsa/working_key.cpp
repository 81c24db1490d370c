/*
 * Fills the working key in one of two forms, Mbed TLS's integers or the engine's own, and reads
 * the modulus size back from the form that was filled. key.kernels records which, so ModulusBits
 * needs a key already built.
 */
#include "rsa/working_key.hpp"

#include "rsa/block_limits.hpp"

namespace calvorn {

Status RSA_BuildWorkingKey(RSA_WorkingKey &key, const RSA_KeyRecord &record, int32_t keyUnits,
                           const RsaPath &path) noexcept {
    // keyUnits 2 gives 256, even if the modulus itself is shorter.
    key.modulusLen = static_cast<int32_t>(FullFieldLen(keyUnits));
    key.kernels = path.kernel;
    if (key.kernels == nullptr) return mbedpath::BuildKey(key.mbed, record, keyUnits);
    arith::Engine_BuildKey(key.engine, record, keyUnits);
    return kSuccess;
}

Status RSA_BuildWorkingKey(RSA_WorkingKey &key, const RSA_KeyRecord &record, int32_t keyUnits) noexcept {
    return RSA_BuildWorkingKey(key, record, keyUnits, RSA_ActivePath());
}

std::size_t ModulusBits(const RSA_WorkingKey &key) noexcept {
    return key.kernels == nullptr ? mbedpath::ModulusBits(key.mbed) : key.engine.modulusBits;
}

}  // namespace calvorn
