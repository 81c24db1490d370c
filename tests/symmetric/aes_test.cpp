// AES_Encryption and AES_Decryption: the published vectors, the
// OpenSSL peer, the buffer rules and every row of the failure table.
#include "aes_peer.hpp"
#include "guarded_page.hpp"
#include "known_answers.hpp"
#include "paths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace calvorn::test {
namespace {

// Checks the two AES exports against known answers, an OpenSSL peer and their own results across
// calls, then how they treat their buffers and bad arguments. Every test but the vector one loops
// over kDirections, so one body covers both directions. Tests that only need output bytes go
// through LibraryAes; those that care about pointers, lengths or the return code call the export
// directly. The failure table also drives internal::AES_EcbOnPath for each runnable path, holding
// it to the same results as the exports.
constexpr uint8_t kUntouched = 0xA5;

// The flag must match the pointer: aes selects the export, while encrypt tells the peer and
// AES_EcbOnPath which way to run, so a mismatched row would compare opposite operations.
struct Direction {
    const char *name;
    AesExport aes;
    bool encrypt;
};
const Direction kDirections[] = {{"encrypt", AES_Encryption, true}, {"decrypt", AES_Decryption, false}};

// FIPS 197 Appendix C and B, SP 800-38A F.1 (four blocks in one call).
TEST(AesEcb, PublishedVectorsBothWays) {
    for (const KnownAnswer &row : KnownAnswers("aes")) {
        SCOPED_TRACE(row.name);
        // Both sides are turned into hex so that a mismatch prints as readable strings.
        EXPECT_EQ(ToHex(LibraryAes(AES_Encryption, row["plaintext"], row["key"])), ToHex(row["ciphertext"]));
        EXPECT_EQ(ToHex(LibraryAes(AES_Decryption, row["ciphertext"], row["key"])), ToHex(row["plaintext"]));
    }
}

TEST(AesEcb, RandomKeysAndDataAgreeWithOpenSsl) {
    // Declared outside the key length loop, so no seed repeats: the 120 rounds use odd seeds for
    // keys and the following even ones for data, 1 to 240 in all.
    uint32_t seed = 1;
    for (std::size_t keyLen : {16u, 24u, 32u}) {
        for (int round = 0; round < 40; ++round, seed += 2) {
            const Bytes key = PatternBytes(keyLen, seed);
            // Gives 1 to 40 blocks, never zero: a first byte of 85 leaves 5 after the modulo, so 6
            // blocks or 96 bytes.
            const std::size_t blocks = 1 + PatternBytes(1, seed + 1)[0] % 40;
            const Bytes data = PatternBytes(16 * blocks, seed + 1);
            SCOPED_TRACE(testing::Message() << "keyLen " << keyLen << ", blocks " << blocks);
            for (const Direction &d : kDirections) {
                EXPECT_EQ(LibraryAes(d.aes, data, key), PeerAesEcb(d.encrypt, key, data)) << d.name;
            }
        }
    }
}

// ECB transforms each 16-byte block on its own, so state carried from one block or call to the
// next would break these equalities.
TEST(AesEcb, EqualBlocksGiveEqualOutput) {
    const Bytes key = PatternBytes(24, 7), block = PatternBytes(16, 8);
    Bytes twice = block;
    twice.insert(twice.end(), block.begin(), block.end());
    for (const Direction &d : kDirections) {
        SCOPED_TRACE(d.name);
        const Bytes out = LibraryAes(d.aes, twice, key);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + 16, out.begin() + 16));
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 16), LibraryAes(d.aes, block, key));  // across calls too
    }
}

// output == input, and output 16 bytes before input (overlapping it).
TEST(AesEcb, InPlaceAndOutputSixteenBytesBeforeInput) {
    const Bytes key = PatternBytes(32, 11), data = PatternBytes(5 * 16, 12);
    const auto len = static_cast<int32_t>(data.size());
    for (const Direction &d : kDirections) {
        SCOPED_TRACE(d.name);
        const Bytes expected = LibraryAes(d.aes, data, key);

        Bytes inPlace = data;
        ASSERT_EQ(d.aes(inPlace.data(), len, inPlace.data(), key.data(), 32), 0);
        EXPECT_EQ(inPlace, expected);

        // The input fills bytes 16 to 95 and the output bytes 0 to 79. Output block n lands on
        // input block n - 1, which has been consumed by then if blocks are handled in order; block
        // 0 goes into the spare 16 bytes.
        Bytes region(16 + data.size(), 0);
        std::copy(data.begin(), data.end(), region.begin() + 16);
        ASSERT_EQ(d.aes(region.data() + 16, len, region.data(), key.data(), 32), 0);
        // Only the first len bytes are output; the last 16 bytes of region still belong to the
        // input.
        EXPECT_EQ(Bytes(region.begin(), region.begin() + len), expected);
    }
}

// Exactly keyLen bytes of key and inputLen bytes of input are read.
TEST(AesEcb, ReadsNoByteBeyondKeyOrInput) {
    GuardedPage keyPage, inputPage;
    const Bytes data = PatternBytes(48, 20);
    const uint8_t *input = inputPage.PlaceAtEnd(data);
    for (std::size_t keyLen : {16u, 24u, 32u}) {
        const Bytes key = PatternBytes(keyLen, 21);
        // The key is placed anew for each length, so that its last byte, not that of a longer key,
        // sits at the end.
        const uint8_t *guardedKey = keyPage.PlaceAtEnd(key);
        for (const Direction &d : kDirections) {
            Bytes output(data.size());
            ASSERT_EQ(d.aes(input, 48, output.data(), guardedKey, static_cast<int32_t>(keyLen)), 0);
            EXPECT_EQ(output, PeerAesEcb(d.encrypt, key, data)) << d.name << " " << keyLen;
        }
    }
}

// Every row of the failure table, and the successful calls that write
// nothing: through the exports and through every path this processor runs.
TEST(AesEcb, FailureTableLeavesOutputUntouched) {
    struct Row {
        const char *name;
        bool nullInput, nullOutput, nullKey;
        int32_t inputLen, keyLen, result;
    };
    // Argument errors win over an empty input: length 0 with keyLen 20 or a null pointer still
    // gives -1. Negative lengths follow the remainder by 16: -15 leaves -15 and fails, while -16
    // and INT_MIN leave 0 and succeed without writing. A keyLen of 2^29 + 16 is 2^32 + 128 bits,
    // which would pass for 128 if the bit count were kept in 32 bits. Lengths 8, 24 and 40 catch a
    // check for multiples of 8 instead of 16.
    const Row rows[] = {
        {"keyLen 0", false, false, false, 32, 0, -1},
        {"keyLen 8", false, false, false, 32, 8, -1},
        {"keyLen 20", false, false, false, 32, 20, -1},
        {"keyLen 33", false, false, false, 32, 33, -1},
        {"keyLen 64", false, false, false, 32, 64, -1},
        {"keyLen -16", false, false, false, 32, -16, -1},
        {"keyLen 2^29 + 16 (wraps to 128 bits)", false, false, false, 32, (1 << 29) + 16, -1},
        {"keyLen INT_MAX", false, false, false, 32, INT_MAX, -1},
        {"inputLen 0, keyLen 20", false, false, false, 0, 20, -1},
        {"inputLen -1", false, false, false, -1, 16, -1},
        {"inputLen -15", false, false, false, -15, 16, -1},
        {"inputLen 1", false, false, false, 1, 16, -1},
        {"inputLen 15", false, false, false, 15, 16, -1},
        {"inputLen 17", false, false, false, 17, 16, -1},
        {"inputLen 8", false, false, false, 8, 16, -1},
        {"inputLen 24", false, false, false, 24, 16, -1},
        {"inputLen 40", false, false, false, 40, 16, -1},
        {"null input", true, false, false, 32, 16, -1},
        {"null input, inputLen 0", true, false, false, 0, 16, -1},
        {"null output", false, true, false, 32, 16, -1},
        {"null output, inputLen 0", false, true, false, 0, 16, -1},
        {"null key", false, false, true, 32, 16, -1},
        {"null key, inputLen 0", false, false, true, 0, 16, -1},
        {"inputLen 0, keyLen 16", false, false, false, 0, 16, 0},
        {"inputLen 0, keyLen 24", false, false, false, 0, 24, 0},
        {"inputLen 0, keyLen 32", false, false, false, 0, 32, 0},
        {"inputLen -16", false, false, false, -16, 16, 0},
        {"inputLen INT_MIN", false, false, false, INT_MIN, 32, 0},
    };
    // 64 bytes cover every length up to the 64-byte key row; the larger keyLen rows rely on being
    // rejected before the key is read.
    const Bytes input = PatternBytes(64, 30), key = PatternBytes(64, 31);
    const std::vector<AesPathName> paths = RunnableAesPaths();
    for (const Row &row : rows) {
        for (const Direction &d : kDirections) {
            for (std::size_t p = 0; p <= paths.size(); ++p) {  // the export, then each path
                const char *caller = p == 0 ? "export" : paths[p - 1].name;
                SCOPED_TRACE(testing::Message() << row.name << ", " << d.name << ", " << caller);
                // Fresh buffers for each call keep a stray write in one case from showing up in
                // the next.
                Bytes in = input;
                Bytes output(64, kUntouched);
                const uint8_t *inPtr = row.nullInput ? nullptr : in.data(),
                              *keyPtr = row.nullKey ? nullptr : key.data();
                uint8_t *outPtr = row.nullOutput ? nullptr : output.data();
                const int32_t result = p == 0 ? d.aes(inPtr, row.inputLen, outPtr, keyPtr, row.keyLen)
                                              : internal::AES_EcbOnPath(paths[p - 1].path, d.encrypt, inPtr,
                                                                        row.inputLen, outPtr, keyPtr, row.keyLen);
                EXPECT_EQ(result, row.result);
                EXPECT_EQ(output, Bytes(64, kUntouched));
                EXPECT_EQ(in, input);
            }
        }
    }
}

}  // namespace
}  // namespace calvorn::test
