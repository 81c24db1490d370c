// The carry-less fold of CRC-16 is one schedule for every register width.
// Here it runs over a software model of the lanes (a bit-by-bit carry-less
// multiply), so that the 256- and 512-bit schedules, and the constants they
// take, are checked against the bitwise definition of the CRC on any
// processor, also one without AVX-512.
#include "symmetric/crc16_fold.hpp"
#include "crc16_reference.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace calvorn::test {
namespace {

// The 128-bit carry-less product of two 64-bit values, as {low, high}.
void CarrylessMultiply(uint64_t a, uint64_t b, uint64_t *low, uint64_t *high) {
    *low = *high = 0;
    for (unsigned i = 0; i < 64; ++i) {
        if (((b >> i) & 1u) == 0) continue;
        *low ^= a << i;
        if (i > 0) *high ^= a >> (64 - i);
    }
}

// kLanes 16-byte lanes; word 2j is the low half of lane j, 2j+1 its high half.
template <std::size_t kLanesHere>
struct ModelLanes {
    static constexpr std::size_t kLanes = kLanesHere;
    struct Vector {
        uint64_t words[2 * kLanesHere];
    };
    using Half = ModelLanes<(kLanesHere > 1 ? kLanesHere / 2 : 1)>;

    static void Load(Vector &v, const uint8_t *p) { std::memcpy(v.words, p, sizeof v.words); }
    static void Constants(Vector &k, FoldConstants c) {
        for (std::size_t j = 0; j < kLanes; ++j) k.words[2 * j] = c.forLow, k.words[2 * j + 1] = c.forHigh;
    }
    // sum ^= each lane's low half times its constant and high half times its constant.
    static void FoldOnto(Vector &sum, const Vector &v, const Vector &k) {
        for (std::size_t j = 0; j < kLanes; ++j) {
            uint64_t lowLow, lowHigh, highLow, highHigh;
            CarrylessMultiply(v.words[2 * j], k.words[2 * j], &lowLow, &lowHigh);
            CarrylessMultiply(v.words[2 * j + 1], k.words[2 * j + 1], &highLow, &highHigh);
            sum.words[2 * j] ^= lowLow ^ highLow;
            sum.words[2 * j + 1] ^= lowHigh ^ highHigh;
        }
    }
    static void FoldIn(Vector &v, const Vector &k, const uint8_t *p) {
        Vector sum;
        Load(sum, p);
        FoldOnto(sum, v, k);
        v = sum;
    }
    static void AddRegister(Vector &v, uint16_t crc) { v.words[0] ^= crc; }
    static void Halve(typename Half::Vector &half, const Vector &v, FoldConstants c) {
        typename Half::Vector low, k;
        std::memcpy(low.words, v.words, sizeof low.words);
        std::memcpy(half.words, v.words + kLanes, sizeof half.words);
        Half::Constants(k, c);
        Half::FoldOnto(half, low, k);
    }
    static void Words(const Vector &v, uint64_t *low, uint64_t *high) { *low = v.words[0], *high = v.words[1]; }
};

struct Width {
    const char *name;
    uint16_t (*fold)(uint16_t, const uint8_t *, std::size_t);
};
const Width kWidths[] = {
    {"128 bits", CRC16_Folded<ModelLanes<1>, ModelLanes<1>, kCrc16FoldRegisters>},
    {"256 bits", CRC16_Folded<ModelLanes<2>, ModelLanes<1>, kCrc16FoldRegisters>},
    {"512 bits", CRC16_Folded<ModelLanes<4>, ModelLanes<1>, kCrc16FoldRegisters>},
};

// Every length up to three 512-bit chunks and a few beyond: each count of
// chunks, 16-byte blocks and tail bytes, from random registers.
TEST(Crc16Fold, EveryWidthsScheduleGivesTheBitwiseCrc) {
    std::mt19937 rng(31);
    std::vector<uint8_t> data(4096 + 77);
    for (auto &b : data) b = static_cast<uint8_t>(rng());
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 3 * 256 + 40; ++length) lengths.push_back(length);
    for (std::size_t length : {1024u, 2047u, 4096u + 77u}) lengths.push_back(length);
    for (const Width &width : kWidths) {
        for (std::size_t length : lengths) {
            const auto init = static_cast<uint16_t>(rng());
            ASSERT_EQ(width.fold(init, data.data(), length), BitwiseCrc16(init, data.data(), length))
                << width.name << ", length " << length << ", init " << init;
        }
    }
}

// One set bit at every position of a long message: each position's weight
// x^k mod P passes through exactly one fold constant.
TEST(Crc16Fold, EveryBitPositionFoldsToItsWeight) {
    std::vector<uint8_t> data(1100, 0);
    for (const Width &width : kWidths) {
        for (std::size_t bit = 0; bit < 8 * data.size(); bit += 5) {
            data[bit / 8] = static_cast<uint8_t>(1u << (bit % 8));
            ASSERT_EQ(width.fold(0, data.data(), data.size()), BitwiseCrc16(0, data.data(), data.size()))
                << width.name << ", bit " << bit;
            data[bit / 8] = 0;
        }
    }
}

}  // namespace
}  // namespace calvorn::test
