// SHA-1 and SHA-256 compression with the processor's SHA instructions, and
// the one-shot digests built on them with the library's own FIPS 180-4
// padding (§5.1.1): the message's whole 64-byte blocks straight from the
// caller's buffer, then one or two final blocks holding the rest, 0x80,
// zeros and the bit length.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CALVORN_SHA_KERNELS 1
#endif

namespace calvorn {

#if defined(CALVORN_SHA_KERNELS)
// state: the hash value as FIPS 180-4 words H0, H1, ...; blocks of 64
// bytes. Only where ProcessorFeatures().shaNi.
void SHA1_BlocksNi(uint32_t state[5], const uint8_t *data, std::size_t blocks) noexcept;
void SHA256_BlocksNi(uint32_t state[8], const uint8_t *data, std::size_t blocks) noexcept;

// The digest of `length` bytes (input may be null when length is 0); the
// message is read in full before the first digest byte is written.
void SHA1_OneShotNi(const uint8_t *input, std::size_t length, uint8_t digest[20]) noexcept;
void SHA256_OneShotNi(const uint8_t *input, std::size_t length, uint8_t digest[32]) noexcept;
#endif

}  // namespace calvorn
