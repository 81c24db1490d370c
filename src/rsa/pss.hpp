// EMSA-PSS (RFC 8017 §9.1) with SHA-256, MGF1-SHA-256, a 32-octet salt and
// the trailer 0xBC; emBits = modBits - 1.
#pragma once

#include "frame/status.hpp"
#include "rsa/sha256_digest.hpp"
#include "rsa/working_key.hpp"

#include <cstdint>

namespace calvorn {

constexpr int32_t kPssHashLen = kSha256Len;  // hLen
constexpr int32_t kPssSaltLen = 32;
// hLen + sLen + 2: the shortest EM, from a 522-bit modulus.
constexpr int32_t kPssMinEncodedLen = kPssHashLen + kPssSaltLen + 2;

// Encodes the 32-octet digest (mHash) into the first L = ceil(modBits / 8)
// octets of block: a 0x00 and EM when emBits is a whole number of octets,
// EM alone otherwise. The salt is 32 consecutive random octets. Returns 1,
// or -1 when EM would be shorter than 66 octets (block[0] is already 0x00
// then if emBits is a multiple of 8; no random octet drawn) or SHA-256
// fails. Reads only n of the working key.
int PSS_Encode(const RSA_WorkingKey &workingKey, uint8_t *block, const uint8_t *digest) noexcept;

// The PSS step of RSA_Sign: encodes the first 32 octets of digest in the
// call's own memory (digest may overlap output) and transforms the block
// into output; a failure after the key operation began wipes output.
// Refuses, before writing, a modulus of fewer octets than modulusLen: the
// block's tail would be left as the caller's bytes and signed.
Status PSS_Sign(RSA_WorkingKey &key, int32_t keySelector, const uint8_t *digest, uint8_t *output) noexcept;

}  // namespace calvorn
