// CRC16: the catalogued check values, the table, chaining, the
// bitwise model, the empty input and exactly what is written.
#include "bytes.hpp"
#include "calvorn.h"
#include "crc16_reference.hpp"
#include "known_answers.hpp"
#include "symmetric/crc16_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace calvorn::test {
namespace {

// Checks the exported CRC16 three ways: against stored answers, against a bit-by-bit model, and
// against itself when the input is split. Most tests go through this helper, which also expects a
// return of 0. It presets the result to 0x5A5A, so a call that reports success without writing
// shows up as a wrong CRC.
uint16_t Crc(uint16_t init, const Bytes &data) {
    uint16_t out = 0x5A5A;
    EXPECT_EQ(CRC16(init, data.data(), static_cast<uint32_t>(data.size()), &out), 0);
    return out;
}

// The catalogued check values (CRC-16/ARC, CRC-16/MODBUS) and short inputs.
TEST(Crc16, CheckValues) {
    for (const KnownAnswer &row : KnownAnswers("crc16")) {
        EXPECT_EQ(Crc(row.Word("init"), row["input"]), row.Word("crc")) << row.name;
    }
}

TEST(Crc16, TableEntries) {
    struct Row {
        std::size_t index;
        uint16_t value;
    };
    // Entry 128 is the reflected polynomial itself: seven shifts bring 0x80 down to 1, and the
    // eighth shifts that bit out and XORs in 0xA001.
    const Row rows[] = {{0, 0x0000}, {1, 0xC0C1}, {2, 0xC181}, {3, 0x0140},   {4, 0xC301},
                        {5, 0x03C0}, {6, 0x0280}, {7, 0xC241}, {128, 0xA001}, {255, 0x4040}};
    for (const Row &row : rows) EXPECT_EQ(kCrc16Table[row.index], row.value) << row.index;
    for (std::size_t i = 0; i < 256; ++i) {
        const uint8_t byte = static_cast<uint8_t>(i);
        // From a zero CRC, one byte's result is exactly its table entry, so the model can check
        // each index.
        EXPECT_EQ(kCrc16Table[i], BitwiseCrc16(0, &byte, 1)) << i;
    }
}

TEST(Crc16, ChainingInPiecesEqualsOneCall) {
    const Bytes check = Ascii("123456789");
    for (uint16_t init : {uint16_t{0x0000}, uint16_t{0xFFFF}}) {
        // The result takes no final XOR, so the CRC of "1234" can serve as the initial value for
        // "56789".
        const uint16_t first = Crc(init, Bytes(check.begin(), check.begin() + 4));
        EXPECT_EQ(Crc(first, Bytes(check.begin() + 4, check.end())), Crc(init, check));
    }
    const Bytes data = PatternBytes(1000, 3);
    uint16_t crc = 0x1234;
    // Piece sizes run 1, 4, 13, 40, 24, 73 and stay within 1 to 97, so the loop always advances;
    // the last piece is cut at the end of the data.
    for (std::size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 3 % 97 + 1) {
        const std::size_t end = std::min(data.size(), at + piece);
        crc = Crc(crc, Bytes(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(end)));
    }
    EXPECT_EQ(crc, Crc(0x1234, data));
}

TEST(Crc16, RandomDataAgreesWithTheBitwiseModel) {
    for (uint32_t seed = 0; seed < 200; ++seed) {
        const Bytes head = PatternBytes(4, 9000 + seed);
        const auto init = static_cast<uint16_t>(head[0] | head[1] << 8);
        // Three bits above a full byte give lengths from 0 to 2047.
        const Bytes data = PatternBytes(head[2] | (head[3] & 7u) << 8, seed);
        EXPECT_EQ(Crc(init, data), BitwiseCrc16(init, data.data(), data.size())) << "seed " << seed;
    }
}

TEST(Crc16, EmptyInputLeavesTheInitialValueAndReadsNothing) {
    for (uint16_t init : {uint16_t{0x0000}, uint16_t{0xFFFF}, uint16_t{0xBEEF}}) {
        // Differs from all three initial values, so a match proves that out was written.
        uint16_t out = 0x5A5A;
        EXPECT_EQ(CRC16(init, nullptr, 0, &out), 0);
        EXPECT_EQ(out, init);
    }
}

TEST(Crc16, WritesOnlyTheTwoBytesAtCrcOut) {
    // The three fields are adjacent without padding, so a four-byte store at out would change
    // after.
    struct Slots {
        uint16_t before, out, after;
    } slots{0xA5A5, 0xA5A5, 0xA5A5};
    const KnownAnswer &check = KnownAnswerNamed("crc16", "arc-check");
    EXPECT_EQ(CRC16(0, check["input"].data(), 9, &slots.out), 0);
    EXPECT_EQ(slots.out, check.Word("crc"));
    EXPECT_EQ(slots.before, 0xA5A5);
    EXPECT_EQ(slots.after, 0xA5A5);
}

}  // namespace
}  // namespace calvorn::test
