/*
 * Loads a key record's little-endian fields into the limb arrays and sizes the RSA operations work
 * from, then marks n and e as public.
 */
#include "rsa/arith/declassify.hpp"
#include "rsa/arith/engine.hpp"
#include "rsa/arith/limb_io.hpp"
#include "rsa/block_limits.hpp"

namespace calvorn::arith {
namespace {

// Stops at the highest set bit, so its time depends on the value. If a[1] = 1 is the top nonzero
// limb, the result is 64 + 0 + 1 = 65; zero gives 0.
std::size_t BitLength(const Limb *a, std::size_t n) noexcept {  // public values only
    for (std::size_t i = n; i-- > 0;) {
        for (int bit = 63; bit >= 0; --bit) {
            if ((a[i] >> bit) & 1) return 64 * i + static_cast<std::size_t>(bit) + 1;
        }
    }
    return 0;
}

}  // namespace

void Engine_BuildKey(EngineKey &key, const RSA_KeyRecord &record, int32_t keyUnits) noexcept {
    const auto units = static_cast<std::size_t>(keyUnits);
    // One unit is 1024 bits of modulus: keyUnits = 2 gives 32 limbs, and 16 for each CRT value.
    key.limbs = 16 * units;
    key.half = 8 * units;
    const std::size_t full = FullFieldLen(keyUnits), half = HalfFieldLen(keyUnits);
    LimbsFromLittleEndian(key.n, key.limbs, record.n, full);
    LimbsFromLittleEndian(key.d, key.limbs, record.d, full);
    LimbsFromLittleEndian(key.p, key.half, record.p, half);
    LimbsFromLittleEndian(key.q, key.half, record.q, half);
    LimbsFromLittleEndian(key.dP, key.half, record.dP, half);
    LimbsFromLittleEndian(key.dQ, key.half, record.dQ, half);
    LimbsFromLittleEndian(key.qInv, key.half, record.qInv, half);
    // e is one little-endian word like every other field.
    const uint8_t *e = reinterpret_cast<const uint8_t *>(&record.e);
    key.e = std::uint32_t{e[0]} | std::uint32_t{e[1]} << 8 | std::uint32_t{e[2]} << 16 | std::uint32_t{e[3]} << 24;

    // n and e are the public key.
    Declassify(key.n, key.limbs * sizeof(Limb));
    Declassify(&key.e, sizeof key.e);
    // Has to follow the declassification of n, because BitLength branches on its bits.
    key.modulusBits = BitLength(key.n, key.limbs);
}

}  // namespace calvorn::arith
