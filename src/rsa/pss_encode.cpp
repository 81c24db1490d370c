#include "frame/status.hpp"
#include "frame/wipe_on_exit.hpp"
#include "rsa/mgf1_sha256.hpp"
#include "rsa/pss.hpp"
#include "rsa/random_octets.hpp"
#include "rsa/sha256_digest.hpp"

#include <cstddef>

namespace calvorn {
namespace {

// H = SHA-256(eight zero octets || mHash || salt), that is SHA-256(M').
Status HashOfPrefixedMessage(const uint8_t *digest, const uint8_t *salt, uint8_t *h) noexcept {
    static const uint8_t kZeros[8] = {};
    Sha256Digest sha;
    CALVORN_CHECK(sha.Start());
    CALVORN_CHECK(sha.Update(kZeros, sizeof kZeros));
    CALVORN_CHECK(sha.Update(digest, kPssHashLen));
    CALVORN_CHECK(sha.Update(salt, kPssSaltLen));
    return sha.Finish(h);
}

}  // namespace

int PSS_Encode(const RSA_WorkingKey &workingKey, uint8_t *block, const uint8_t *digest) noexcept {
    const std::size_t modBits = ModulusBits(workingKey);
    if (modBits == 0) return -1;  // no emBits to speak of
    const std::size_t emBits = modBits - 1;
    const auto unusedTopBits = static_cast<unsigned>(8 - emBits % 8) % 8;
    uint8_t *em = block;
    std::size_t emLen = (modBits + 7) / 8;
    if (unusedTopBits == 0) {  // EM is one octet shorter than n
        block[0] = 0x00;
        ++em;
        --emLen;
    }
    if (emLen < static_cast<std::size_t>(kPssMinEncodedLen)) return -1;

    uint8_t salt[kPssSaltLen];
    WipeOnExit wipeSalt(salt, sizeof salt);
    FillRandomOctets(salt, kPssSaltLen);

    const std::size_t dbLen = emLen - kPssHashLen - 1;
    uint8_t *const h = em + dbLen;
    // H goes in place first: the mask is generated from it where it lies,
    // straight over the octets before it.
    if (!HashOfPrefixedMessage(digest, salt, h).ok()) return -1;
    if (!MGF1_SHA256(em, static_cast<int32_t>(dbLen), h, kPssHashLen).ok()) return -1;
    // DB = PS (zeros) || 0x01 || salt, so maskedDB is the mask with these two
    // pieces folded in.
    em[dbLen - kPssSaltLen - 1] ^= 0x01;
    XorOctets(em + dbLen - kPssSaltLen, salt, kPssSaltLen);
    em[0] = static_cast<uint8_t>(em[0] & (0xFFu >> unusedTopBits));
    em[emLen - 1] = 0xBC;
    return 1;
}

}  // namespace calvorn
