// CRC16 takes whole slices of bytes at a time and the rest one by one; every
// length, alignment and split must give exactly what the plain byte-at-a-time
// table loop gives.
#include "calvorn.h"
#include "symmetric/crc16_table.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace calvorn::test {
namespace {

uint16_t ByteLoop(uint16_t crc, const uint8_t *data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        crc = static_cast<uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ data[i]) & 0xFFu]);
    }
    return crc;
}

uint16_t Export(uint16_t init, const uint8_t *data, std::size_t size) {
    uint16_t out = 0x5A5A;
    EXPECT_EQ(CRC16(init, data, static_cast<uint32_t>(size), &out), 0);
    return out;
}

std::vector<uint8_t> RandomBytes(std::size_t size, std::mt19937 &rng) {
    std::vector<uint8_t> bytes(size);
    for (auto &b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

TEST(Crc16Slicing, EveryLengthAtEveryStartOffset) {
    std::mt19937 rng(20261230);
    const std::vector<uint8_t> data = RandomBytes(300 + 16, rng);
    for (std::size_t offset = 0; offset < 16; ++offset) {
        for (std::size_t length = 0; length <= 300; ++length) {
            const auto init = static_cast<uint16_t>(rng());
            ASSERT_EQ(Export(init, data.data() + offset, length), ByteLoop(init, data.data() + offset, length))
                << "offset " << offset << ", length " << length << ", init " << init;
        }
    }
}

// Runs of equal bytes reach the slice entries that random data rarely
// combines, and 0x00 / 0xFF runs keep the register at its extremes.
TEST(Crc16Slicing, RunsOfEqualBytes) {
    for (const int value : {0x00, 0xFF, 0x01, 0x80}) {
        for (const uint16_t init : {uint16_t{0x0000}, uint16_t{0xFFFF}}) {
            const std::vector<uint8_t> data(1000, static_cast<uint8_t>(value));
            for (const std::size_t length : {std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{1000}}) {
                EXPECT_EQ(Export(init, data.data(), length), ByteLoop(init, data.data(), length))
                    << "byte " << value << ", init " << init << ", length " << length;
            }
        }
    }
}

// Chaining calls over random pieces of a long buffer, each piece starting
// wherever the last one ended, gives the byte loop's value over the whole.
TEST(Crc16Slicing, RandomSplitsChainToTheWholeValue) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 200; ++trial) {
        const std::vector<uint8_t> data = RandomBytes(1 + rng() % 4096, rng);
        const auto init = static_cast<uint16_t>(rng());
        uint16_t crc = init;
        for (std::size_t at = 0; at < data.size();) {
            const std::size_t piece = std::min<std::size_t>(data.size() - at, rng() % 70);
            crc = Export(crc, data.data() + at, piece);
            at += piece;
        }
        ASSERT_EQ(crc, ByteLoop(init, data.data(), data.size())) << "trial " << trial;
    }
}

}  // namespace
}  // namespace calvorn::test
