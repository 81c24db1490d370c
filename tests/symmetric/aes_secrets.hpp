// What an AES call must leave nowhere: the key, every round key of both
// schedules (OpenSSL's) and the plaintext; the ciphertext is public.
#pragma once

#include "peer_schedules.hpp"
#include "secret_windows.hpp"

#include <string>

namespace calvorn::test {

inline SecretWindows AesSecrets(std::size_t window, const Bytes &key, const Bytes &plaintext) {
    SecretWindows windows(window);
    windows.Add("key", key);
    for (const bool decrypt : {false, true}) {
        const std::vector<Bytes> roundKeys = PeerAesRoundKeys(key, decrypt);
        for (std::size_t r = 0; r < roundKeys.size(); ++r) {
            windows.Add(std::string(decrypt ? "decryption" : "encryption") + " round key " + std::to_string(r),
                        roundKeys[r]);
        }
    }
    windows.Add("plaintext", plaintext);
    return windows;
}

}  // namespace calvorn::test
