// OpenSSL 3 keeps these low-level routines for exactly this kind of use.
#define OPENSSL_SUPPRESS_DEPRECATED 1

#include "peer_schedules.hpp"

#include <openssl/aes.h>
#include <openssl/sha.h>

#include <algorithm>
#include <stdexcept>

namespace calvorn::test {

std::vector<Bytes> PeerAesRoundKeys(const Bytes &key, bool decrypt) {
    AES_KEY schedule;
    const int bits = static_cast<int>(8 * key.size());
    if ((decrypt ? AES_set_decrypt_key(key.data(), bits, &schedule)
                 : AES_set_encrypt_key(key.data(), bits, &schedule)) != 0) {
        throw std::runtime_error("AES key schedule");
    }
    // OpenSSL's C code keeps each word as the octets read big-endian, its
    // x86-64 assembly keeps the octets as they are; the key itself opens the
    // encryption schedule and closes the decryption one, which tells them
    // apart.
    const auto *octets = reinterpret_cast<const uint8_t *>(schedule.rd_key);
    std::vector<Bytes> roundKeys;
    for (int round = 0; round <= schedule.rounds; ++round) {
        roundKeys.emplace_back(octets + 16 * round, octets + 16 * round + 16);
    }
    const auto holdsKey = [&] {
        const Bytes &keyRound = decrypt ? roundKeys.back() : roundKeys.front();
        return std::equal(keyRound.begin(), keyRound.end(), key.begin());
    };
    if (!holdsKey()) {
        for (Bytes &roundKey : roundKeys) {
            for (auto word = roundKey.begin(); word != roundKey.end(); word += 4) std::reverse(word, word + 4);
        }
    }
    if (!holdsKey()) throw std::logic_error("round key layout");
    return roundKeys;
}

std::vector<std::vector<uint32_t>> PeerShaChainingValues(bool sha256, const Bytes &message) {
    std::vector<std::vector<uint32_t>> values;
    SHA_CTX sha1;
    SHA256_CTX sha2;
    SHA1_Init(&sha1);
    SHA256_Init(&sha2);
    for (std::size_t at = 0; at + 64 <= message.size(); at += 64) {
        if (sha256) {
            SHA256_Update(&sha2, message.data() + at, 64);
            values.emplace_back(sha2.h, sha2.h + 8);
        } else {
            SHA1_Update(&sha1, message.data() + at, 64);
            values.push_back({sha1.h0, sha1.h1, sha1.h2, sha1.h3, sha1.h4});
        }
    }
    return values;
}

}  // namespace calvorn::test
