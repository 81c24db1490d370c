// The first AES calls of a process arrive on many threads at the same moment.
// Mbed TLS builds its lookup tables on first use, and the library's one-time
// guard must make every one of these calls see them complete. This binary holds this one test, so the calls below
// really are the process's first AES use; nothing here touches AES before the release.
#include "bytes.hpp"
#include "calvorn.h"
#include "known_answers.hpp"
#include "start_line.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace calvorn::test {
namespace {

// The first block of each published vector (known_answers.hpp), read
// before any AES call.
struct Vector {
    Bytes key, plaintext, ciphertext;
};
std::vector<Vector> PublishedVectors() {
    const auto firstBlock = [](const Bytes &blocks) { return Bytes(blocks.begin(), blocks.begin() + 16); };
    std::vector<Vector> vectors;
    for (const KnownAnswer &row : KnownAnswers("aes")) {
        vectors.push_back({row["key"], firstBlock(row["plaintext"]), firstBlock(row["ciphertext"])});
    }
    return vectors;
}

TEST(AesFirstUse, ManyThreadsMakeTheirFirstCallAtOnce) {
    constexpr int kThreads = 16;
    const std::vector<Vector> vectors = PublishedVectors();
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
