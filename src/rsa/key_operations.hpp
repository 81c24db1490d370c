// The raw RSA operations on one block of modulusLen big-endian bytes
// (RFC 8017 RSAEP/RSAVP1 and RSADP/RSASP1). inBlock and outBlock may be the
// same buffer: the input is read whole before any output byte is written.
// On failure outBlock is not written.
#pragma once

#include "frame/status.hpp"
#include "rsa/working_key.hpp"

#include <mbedtls/platform_util.h>

#include <cstdint>

namespace calvorn {

// m = c^e mod n. Fails when c >= n.
Status RSA_PublicOp(RSA_WorkingKey &key, const uint8_t *inBlock, uint8_t *outBlock) noexcept;

// m = c^d mod n in CRT form, with the record's dP, dQ and qInv as they are.
// The result is checked against the public exponent (m^e mod n = c) so that
// inconsistent CRT values fail instead of returning a wrong block, which
// would disclose a factor of n. No blinding, no random octets.
Status RSA_PrivateOp(RSA_WorkingKey &key, const uint8_t *inBlock, uint8_t *outBlock) noexcept;

// KEY_PUBLIC (0) selects the public operation, any other value the private.
inline Status RSA_KeyOperation(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *inBlock,
                               uint8_t *outBlock) noexcept {
    return keySelector == KEY_PUBLIC ? RSA_PublicOp(key, inBlock, outBlock) : RSA_PrivateOp(key, inBlock, outBlock);
}

// A block of the call's own that a key operation writes its result into, so
// that the decoding steps read the result where the caller cannot see it and
// input and output may overlap. Wiped when the scope ends.
constexpr int32_t kMaxWorkBlockLen = 512;
struct RSA_WorkBlock {
    uint8_t octets[kMaxWorkBlockLen];
    RSA_WorkBlock() noexcept = default;
    ~RSA_WorkBlock() { mbedtls_platform_zeroize(octets, sizeof octets); }
    RSA_WorkBlock(const RSA_WorkBlock &) = delete;
    RSA_WorkBlock &operator=(const RSA_WorkBlock &) = delete;
};

// The step that v1.5 decryption, v1.5 verification and OAEP decryption share:
// the key operation on the caller's modulusLen-octet input, into block.
// Refuses a modulus length outside 16 to 512 octets.
Status RSA_KeyOperationIntoWorkBlock(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *input,
                                     RSA_WorkBlock &block) noexcept;

// The step that v1.5 and OAEP encryption, v1.5 and PSS signing share: the
// block was laid out in the call's own work block, so the caller's input may
// overlap output in any way; the key operation writes the result, the
// finished output, into output. Should anything fail once output may have
// been written, its modulusLen octets are wiped.
Status RSA_KeyOperationFromWorkBlock(RSA_WorkingKey &key, int32_t keySelector, const RSA_WorkBlock &block,
                                     uint8_t *output) noexcept;

}  // namespace calvorn
