// The five symmetric exports called from many threads at once give the same
// results as the same calls made one after another.
#include "bytes.hpp"
#include "calvorn.h"
#include "start_line.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace calvorn::test {
namespace {

// Computes each job's results once on the main thread, then has eight threads repeat the same
// calls and compare. The reference results live in the jobs themselves, which are only read once
// the threads start, so they need no lock. Each thread writes to its own result and its own
// mismatch counter, and the main thread reads the counters after joining.
struct Job {
    Bytes key, data;
    Bytes encrypted, decrypted, sha1, sha256;
    uint16_t crc = 0;
};

// Runs every export once on the job's inputs, into `into`.
void RunAll(const Job &job, Job &into) {
    const auto len = static_cast<int32_t>(job.data.size());
    const auto keyLen = static_cast<int32_t>(job.key.size());
    // Sizes the buffers before raw pointers are taken, and clears results left from the previous
    // round.
    into.encrypted.assign(job.data.size(), 0);
    into.decrypted.assign(job.data.size(), 0);
    into.sha1.assign(20, 0);
    into.sha256.assign(32, 0);
    bool ok = AES_Encryption(job.data.data(), len, into.encrypted.data(), job.key.data(), keyLen) == 0;
    // The call stands left of && ok, so it runs even after an earlier failure.
    ok = AES_Decryption(job.data.data(), len, into.decrypted.data(), job.key.data(), keyLen) == 0 && ok;
    ok = HASH_1_Encrypt(job.data.data(), len, into.sha1.data()) == 0 && ok;
    ok = HASH_256_Encrypt(job.data.data(), static_cast<uint32_t>(len), into.sha256.data()) == 0 && ok;
    ok = CRC16(0xFFFF, job.data.data(), static_cast<uint32_t>(len), &into.crc) == 0 && ok;
    if (!ok) into.crc ^= 0x5555;  // any non-zero result shows up as a mismatch
}

bool SameResults(const Job &a, const Job &b) {
    return a.encrypted == b.encrypted && a.decrypted == b.decrypted && a.sha1 == b.sha1 && a.sha256 == b.sha256 &&
           a.crc == b.crc;
}

TEST(SymmetricConcurrency, ManyThreadsGiveTheSequentialResults) {
    constexpr int kThreads = 8, kJobs = 24, kRounds = 50;
    std::vector<Job> jobs(kJobs);
    for (int j = 0; j < kJobs; ++j) {
        const auto seed = static_cast<uint32_t>(j);
        // Key lengths cycle through 16, 24 and 32 bytes while data grows by a block: job 5 has a
        // 32-byte key and 96 bytes.
        jobs[static_cast<std::size_t>(j)].key = PatternBytes(16 + 8 * static_cast<std::size_t>(j % 3), 1000 + seed);
        jobs[static_cast<std::size_t>(j)].data = PatternBytes(16 * (1 + static_cast<std::size_t>(j)), 2000 + seed);
        RunAll(jobs[static_cast<std::size_t>(j)], jobs[static_cast<std::size_t>(j)]);  // sequential reference
    }

    std::vector<int> mismatches(kThreads, 0);
    StartLine start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it.
        threads.emplace_back([&, t] {
            start.ArriveAndWait();
            Job result;
            for (int r = 0; r < kRounds; ++r) {
                // Threads in the same round work on different jobs; thread 3 in round 22 takes job
                // 1.
                const Job &job = jobs[static_cast<std::size_t>((t + r) % kJobs)];
                RunAll(job, result);
                if (!SameResults(result, job)) ++mismatches[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto &thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
}  // namespace calvorn::test
