// CRC16 has several ways to its register, table slicing and (on x86-64)
// carry-less folding on 128, 256 and 512 bits, and picks one by length and
// processor. Each path, and the export, must give exactly what the bitwise
// model gives for every length, alignment and split.
#include "calvorn.h"
#include "crc16_reference.hpp"
#include "paths.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace calvorn::test {
namespace {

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

struct Path {
    std::string name;
    std::function<uint16_t(uint16_t, const uint8_t *, std::size_t)> run;
};

// The export, and every path of the table this processor runs.
std::vector<Path> Paths() {
    std::vector<Path> paths = {{"export", Export}};
    for (const PathName &p : RunnableCrcPaths()) {
        const std::size_t index = p.path;
        paths.push_back({p.name, [index](uint16_t c, const uint8_t *d, std::size_t n) {
                             return internal::CRC16_OnPath(index, c, d, n);
                         }});
    }
    return paths;
}

// The paths this processor lacks are reported, not dropped in silence.
TEST(Crc16Paths, ReportsThePathsThisProcessorLacks) {
    std::string lacking;
    for (const auto &path : kCrcPaths) {
        if (!path.runs(ProcessorFeatures())) lacking += std::string(lacking.empty() ? "" : ", ") + path.name;
    }
    EXPECT_TRUE(kCrcPaths[0].runs(ProcessorFeatures())) << "the slowest path, the fallback, must run everywhere";
    if (!lacking.empty()) GTEST_SKIP() << "this processor lacks: " << lacking;
}

TEST(Crc16Paths, EveryLengthAtEveryStartOffset) {
    std::mt19937 rng(20261230);
    const std::vector<uint8_t> data = RandomBytes(300 + 16, rng);
    for (const Path &path : Paths()) {
        for (std::size_t offset = 0; offset < 16; ++offset) {
            for (std::size_t length = 0; length <= 300; ++length) {
                const auto init = static_cast<uint16_t>(rng());
                ASSERT_EQ(path.run(init, data.data() + offset, length),
                          BitwiseCrc16(init, data.data() + offset, length))
                    << path.name << ": offset " << offset << ", length " << length << ", init " << init;
            }
        }
    }
}

// Long inputs: every count of 64-byte rounds, 16-byte blocks and tail bytes
// that the carry-less path splits a length into.
TEST(Crc16Paths, LongInputs) {
    std::mt19937 rng(99);
    // Room for the longest length at the largest offset (69999 + 15).
    const std::vector<uint8_t> data = RandomBytes(70000 + 16, rng);
    std::vector<std::size_t> lengths;
    for (std::size_t length = 300; length <= 1200; length += 7) lengths.push_back(length);
    for (std::size_t length : {std::size_t{4096}, std::size_t{65536}, std::size_t{65536 + 63}, std::size_t{69999}}) {
        lengths.push_back(length);
    }
    for (const Path &path : Paths()) {
        for (std::size_t length : lengths) {
            const std::size_t offset = rng() % 16;
            const auto init = static_cast<uint16_t>(rng());
            ASSERT_EQ(path.run(init, data.data() + offset, length), BitwiseCrc16(init, data.data() + offset, length))
                << path.name << ": offset " << offset << ", length " << length;
        }
    }
}

// Runs of equal bytes reach the slice entries that random data rarely
// combines, and 0x00 / 0xFF runs keep the register at its extremes.
TEST(Crc16Paths, RunsOfEqualBytes) {
    for (const Path &path : Paths()) {
        for (const int value : {0x00, 0xFF, 0x01, 0x80}) {
            const std::vector<uint8_t> data(1000, static_cast<uint8_t>(value));
            for (const uint16_t init : {uint16_t{0x0000}, uint16_t{0xFFFF}}) {
                for (const std::size_t length :
                     {std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{128}, std::size_t{1000}}) {
                    EXPECT_EQ(path.run(init, data.data(), length), BitwiseCrc16(init, data.data(), length))
                        << path.name << ": byte " << value << ", init " << init << ", length " << length;
                }
            }
        }
    }
}

// Chaining calls over random pieces of a long buffer, each piece starting
// wherever the last one ended, gives the bitwise model's value over the whole.
TEST(Crc16Paths, RandomSplitsChainToTheWholeValue) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 200; ++trial) {
        const std::vector<uint8_t> data = RandomBytes(1 + rng() % 8192, rng);
        const auto init = static_cast<uint16_t>(rng());
        uint16_t crc = init;
        for (std::size_t at = 0; at < data.size();) {
            const std::size_t piece = std::min<std::size_t>(data.size() - at, rng() % 600);
            crc = Export(crc, data.data() + at, piece);
            at += piece;
        }
        ASSERT_EQ(crc, BitwiseCrc16(init, data.data(), data.size())) << "trial " << trial;
    }
}

}  // namespace
}  // namespace calvorn::test
