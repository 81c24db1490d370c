// The paths of CRC16, slowest first, chosen through frame/processor_path.hpp
// under the cap CALVORN_CRC_PATH: table slicing (crc16_sliced.hpp), and on
// x86-64 carry-less folding (crc16_fold.hpp) on 128 bits with PCLMULQDQ
// (legacy SSE, then VEX encoded for processors with AVX), on 256 bits and on
// 512 bits with VPCLMULQDQ. Every path gives the value of the plain
// byte-at-a-time table loop for every input. CRC16 takes the chosen path
// for inputs of kCrc16FoldMinLength bytes and more, the sliced steps below.
#pragma once

#include "frame/processor_path.hpp"

#include <cstddef>
#include <cstdint>

namespace calvorn {

// The register after `length` bytes from `crc`.
using CrcKernel = uint16_t (*)(uint16_t crc, const uint8_t *input, std::size_t length) noexcept;

uint16_t CRC16_Sliced(uint16_t, const uint8_t *, std::size_t) noexcept;
#if defined(CALVORN_X86_64_KERNELS)
uint16_t CRC16_Pclmul(uint16_t, const uint8_t *, std::size_t) noexcept;
uint16_t CRC16_PclmulAvx(uint16_t, const uint8_t *, std::size_t) noexcept;
uint16_t CRC16_Vpclmul256(uint16_t, const uint8_t *, std::size_t) noexcept;
uint16_t CRC16_Vpclmul512(uint16_t, const uint8_t *, std::size_t) noexcept;
#endif

inline constexpr ProcessorPath<CrcKernel> kCrcPaths[] = {
    {"sliced", AlwaysRuns, CRC16_Sliced},
#if defined(CALVORN_X86_64_KERNELS)
    {"pclmul", [](const CpuFeatures &f) noexcept { return f.pclmul; }, CRC16_Pclmul},
    {"pclmul-avx", [](const CpuFeatures &f) noexcept { return f.pclmul && f.avx2; }, CRC16_PclmulAvx},
    {"vpclmul256", [](const CpuFeatures &f) noexcept { return f.vpclmul256; }, CRC16_Vpclmul256},
    {"vpclmul512", [](const CpuFeatures &f) noexcept { return f.vpclmul512; }, CRC16_Vpclmul512},
#endif
};

// The path CRC16 takes for long inputs.
extern PathChoice<CrcKernel, sizeof kCrcPaths / sizeof kCrcPaths[0]> crcPath;

inline constexpr std::size_t kCrc16FoldMinLength = 128;

namespace internal {
// The test hook: the register on kCrcPaths[path], which must run here.
inline uint16_t CRC16_OnPath(std::size_t path, uint16_t crc, const uint8_t *input, std::size_t length) noexcept {
    return kCrcPaths[path].kernel(crc, input, length);
}
}  // namespace internal

}  // namespace calvorn
