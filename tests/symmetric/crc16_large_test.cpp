// CRC16 takes all of an unsigned 32-bit length, also beyond 2^31 bytes
// where a narrowing to int would turn negative. The input is an anonymous
// mapping (zero pages cost no memory) with marker bytes on both sides of
// 2^31 and at the end; the register starts non-zero, so every zero byte
// counts. The whole-input value must equal the chained value over pieces
// below 2^31 bytes, which the path tests check against the byte loop.
// Label "slow".
#include "calvorn.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace calvorn::test {
namespace {

uint16_t Crc(uint16_t init, const uint8_t *data, std::size_t size) {
    uint16_t out = 0;
    EXPECT_EQ(CRC16(init, data, static_cast<uint32_t>(size), &out), 0);
    return out;
}

TEST(Crc16Large, InputLongerThan2To31BytesChainsLikeItsPieces) {
    const std::size_t half = std::size_t{1} << 31, len = half + 1000 + 3;
    void *mapping = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    auto *bytes = static_cast<uint8_t *>(mapping);
    bytes[0] = 0x01;
    bytes[half - 1] = 0x02;
    bytes[half] = 0x03;
    bytes[len - 1] = 0x04;

    const uint16_t whole = Crc(0xFFFF, bytes, len);
    uint16_t chained = 0xFFFF;
    for (std::size_t at = 0; at < len; at += half / 2) {
        chained = Crc(chained, bytes + at, std::min(half / 2, len - at));
    }
    EXPECT_EQ(whole, chained);
    munmap(mapping, len);
}

}  // namespace
}  // namespace calvorn::test
