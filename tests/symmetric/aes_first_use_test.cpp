// The first AES calls of a process arrive on many threads at the same moment.
// Mbed TLS builds its lookup tables on first use, and the library's one-time
// guard must make every one of these calls see them complete. This binary holds this one test, so the calls below really are
// the process's first AES use; nothing here touches AES before the release.
#include "bytes.hpp"
#include "calvorn.h"
#include "start_line.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace calvorn::test {
namespace {

// FIPS 197 Appendix C: one plaintext under the three example keys.
struct Vector {
    Bytes key, plaintext, ciphertext;
};
std::vector<Vector> Fips197Vectors() {
    const Bytes plaintext = FromHex("00112233445566778899aabbccddeeff");
    return {{FromHex("000102030405060708090a0b0c0d0e0f"), plaintext,
             FromHex("69c4e0d86a7b0430d8cdb78070b4c55a")},
            {FromHex("000102030405060708090a0b0c0d0e0f1011121314151617"), plaintext,
             FromHex("dda97ca4864cdfe06eaf70a0ec0d7191")},
            {FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"), plaintext,
             FromHex("8ea2b7ca516745bfeafc49904b496089")}};
}

TEST(AesFirstUse, ManyThreadsMakeTheirFirstCallAtOnce) {
    constexpr int kThreads = 16;
    const std::vector<Vector> vectors = Fips197Vectors();
    struct Outcome {
        int32_t firstResult = 99, secondResult = 99;
        Bytes first = Bytes(16), second = Bytes(16);
    };
    std::vector<Outcome> outcomes(kThreads);
    StartLine start(kThreads);

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const Vector &v = vectors[static_cast<std::size_t>(t) % vectors.size()];
            Outcome &out = outcomes[static_cast<std::size_t>(t)];
            const auto keyLen = static_cast<int32_t>(v.key.size());
            // Half the threads start with a decryption key set-up, half with
            // an encryption one; then each runs the other direction.
            const bool decryptFirst = t % 2 == 1;
            start.ArriveAndWait();
            if (decryptFirst) {
                out.firstResult = AES_Decryption(v.ciphertext.data(), 16, out.first.data(), v.key.data(), keyLen);
                out.secondResult = AES_Encryption(v.plaintext.data(), 16, out.second.data(), v.key.data(), keyLen);
            } else {
                out.firstResult = AES_Encryption(v.plaintext.data(), 16, out.first.data(), v.key.data(), keyLen);
                out.secondResult = AES_Decryption(v.ciphertext.data(), 16, out.second.data(), v.key.data(), keyLen);
            }
        });
    }
    for (auto &thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(testing::Message() << "thread " << t);
        const Vector &v = vectors[static_cast<std::size_t>(t) % vectors.size()];
        const Outcome &out = outcomes[static_cast<std::size_t>(t)];
        const bool decryptFirst = t % 2 == 1;
        EXPECT_EQ(out.firstResult, 0);
        EXPECT_EQ(out.secondResult, 0);
        EXPECT_EQ(ToHex(out.first), ToHex(decryptFirst ? v.plaintext : v.ciphertext));
        EXPECT_EQ(ToHex(out.second), ToHex(decryptFirst ? v.ciphertext : v.plaintext));
    }
}

}  // namespace
}  // namespace calvorn::test
