// What AES and SHA keep between their steps, as OpenSSL's low-level
// routines compute them: the residue tests search memory for these.
#pragma once

#include "bytes.hpp"

#include <vector>

namespace calvorn::test {

// The AES round keys, round 0 first, as AESENC (encrypt) or AESDEC
// (decrypt: the equivalent inverse cipher of FIPS 197 §5.3.5, last
// encryption round key first) take them, 16 octets each in FIPS 197 byte
// order: OpenSSL's AES_set_encrypt_key / AES_set_decrypt_key.
std::vector<Bytes> PeerAesRoundKeys(const Bytes &key, bool decrypt);

// The SHA-1 (5 words) or SHA-256 (8 words) chaining value after each whole
// 64-octet block of `message`, before the padding: OpenSSL's SHA1_Update /
// SHA256_Update fed one block at a time. The initial value is not included.
std::vector<std::vector<uint32_t>> PeerShaChainingValues(bool sha256, const Bytes &message);

}  // namespace calvorn::test
