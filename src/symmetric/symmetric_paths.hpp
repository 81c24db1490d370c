// Which code computes the AES blocks and the SHA compression function. The
// fastest path this processor runs is chosen once, on first use; a build
// option (and, only in builds made with CALVORN_PATH_FROM_ENV, an
// environment variable of the same name read once) caps it, so that tests
// and the benchmark can run every path on one machine. A path the processor
// lacks is never taken: the choice falls back to the next slower one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace calvorn {

// Slowest first: a cap admits its own path and every one before it.
enum class AesPath { kMbedTls, kAesNi, kVaes };
enum class ShaPath { kMbedTls, kShaNi };

// True when the path is built in and this processor (and its OS) runs it.
bool AES_PathRuns(AesPath path) noexcept;
bool SHA_PathRuns(ShaPath path) noexcept;

namespace detail {
// The choices, -1 until made; stored with release order at the end of the
// once routine, so that later calls need only this load (inline below), not
// the once primitive's call into the C library: a few nanoseconds of a
// 16-byte AES call.
extern std::atomic<int> aesChoice, shaChoice;
int AES_ChooseOnce() noexcept;
int SHA_ChooseOnce() noexcept;
}  // namespace detail

// The path the exports take, chosen once per process. When AES_ActivePath
// returns, Mbed TLS's AES tables are also complete (aes_tables_once.hpp).
inline AesPath AES_ActivePath() noexcept {
    const int choice = detail::aesChoice.load(std::memory_order_acquire);
    return static_cast<AesPath>(choice >= 0 ? choice : detail::AES_ChooseOnce());
}
inline ShaPath SHA_ActivePath() noexcept {
    const int choice = detail::shaChoice.load(std::memory_order_acquire);
    return static_cast<ShaPath>(choice >= 0 ? choice : detail::SHA_ChooseOnce());
}

namespace internal {

// The path a cap selects: "mbedtls", "aesni", "vaes" (SHA: "mbedtls",
// "shani"); null, empty, "auto" or an unknown name leave it uncapped.
AesPath AES_ChoosePath(const char *cap) noexcept;
ShaPath SHA_ChoosePath(const char *cap) noexcept;

// The exports' work on a given path, which must run here (AES_PathRuns,
// SHA_PathRuns): AES_Encryption or AES_Decryption with every check, and the
// digest of `length` bytes. The exports call these with the active path.
int32_t AES_EcbOnPath(AesPath path, bool encrypt, const uint8_t *input, int32_t inputLen, uint8_t *output,
                      const uint8_t *key, int32_t keyLen) noexcept;
void SHA1_DigestOnPath(ShaPath path, const uint8_t *input, std::size_t length, uint8_t digest[20]) noexcept;
void SHA256_DigestOnPath(ShaPath path, const uint8_t *input, std::size_t length, uint8_t digest[32]) noexcept;

}  // namespace internal
}  // namespace calvorn
