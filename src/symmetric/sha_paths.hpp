// The paths of HASH_1_Encrypt and HASH_256_Encrypt, slowest first, chosen
// through frame/processor_path.hpp under the cap CALVORN_SHA_PATH: Mbed
// TLS's one-shot digests, or the processor's SHA instructions with the
// library's own FIPS 180-4 padding (§5.1.1): the message's whole 64-byte
// blocks straight from the caller's buffer, then one or two final blocks
// holding the rest, 0x80, zeros and the bit length.
#pragma once

#include "frame/processor_path.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn {

// The digest of `length` bytes (input may be null when length is 0); the
// message is read in full before the first digest byte is written.
using ShaDigest = void (*)(const uint8_t *input, std::size_t length, uint8_t *digest) noexcept;
struct ShaKernels {
    ShaDigest sha1;    // 20 bytes
    ShaDigest sha256;  // 32 bytes
};

void SHA1_MbedTls(const uint8_t *, std::size_t, uint8_t *) noexcept;
void SHA256_MbedTls(const uint8_t *, std::size_t, uint8_t *) noexcept;
#if defined(CALVORN_X86_64_KERNELS)
// SHA-NI, the rest legacy-SSE encoded; the same with VEX encoding around
// the SHA instructions, for processors with AVX.
void SHA1_ShaNi(const uint8_t *, std::size_t, uint8_t *) noexcept;
void SHA256_ShaNi(const uint8_t *, std::size_t, uint8_t *) noexcept;
void SHA1_ShaNiAvx(const uint8_t *, std::size_t, uint8_t *) noexcept;
void SHA256_ShaNiAvx(const uint8_t *, std::size_t, uint8_t *) noexcept;
#endif

inline constexpr ProcessorPath<ShaKernels> kShaPaths[] = {
    {"mbedtls", AlwaysRuns, {SHA1_MbedTls, SHA256_MbedTls}},
#if defined(CALVORN_X86_64_KERNELS)
    {"shani", [](const CpuFeatures &f) noexcept { return f.shaNi; }, {SHA1_ShaNi, SHA256_ShaNi}},
    {"shani-avx", [](const CpuFeatures &f) noexcept { return f.shaNi && f.avx2; }, {SHA1_ShaNiAvx, SHA256_ShaNiAvx}},
#endif
};

// The path the exports take.
extern PathChoice<ShaKernels, sizeof kShaPaths / sizeof kShaPaths[0]> shaPath;

namespace internal {
// The test hooks: the digests on kShaPaths[path], which must run here.
inline void SHA1_DigestOnPath(std::size_t path, const uint8_t *input, std::size_t length, uint8_t digest[20]) noexcept {
    kShaPaths[path].kernel.sha1(input, length, digest);
}
inline void SHA256_DigestOnPath(std::size_t path, const uint8_t *input, std::size_t length,
                                uint8_t digest[32]) noexcept {
    kShaPaths[path].kernel.sha256(input, length, digest);
}
}  // namespace internal

}  // namespace calvorn
