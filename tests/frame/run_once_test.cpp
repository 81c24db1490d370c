// RunOnce under a crowd of first callers: the routine runs exactly once, and
// no caller returns before it has finished.
#include "frame/run_once.hpp"
#include "start_line.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace calvorn::test {
namespace {

calvorn::OnceFlag once = CALVORN_ONCE_INIT;
std::atomic<int> runs{0};
std::atomic<bool> finished{false};

void SlowRoutine() {
    runs.fetch_add(1);
    // Long enough that the other callers arrive while it runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    finished.store(true);
}

TEST(RunOnce, RunsOnceAndEveryCallerWaitsForIt) {
    constexpr int kThreads = 16;
    StartLine start(kThreads);
    std::atomic<int> returnedEarly{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            start.ArriveAndWait();
            RunOnce(once, SlowRoutine);
            if (!finished.load()) returnedEarly.fetch_add(1);
        });
    }
    for (std::thread &t : threads) t.join();
    RunOnce(once, SlowRoutine);  // a later call runs nothing
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(returnedEarly.load(), 0);
}

}  // namespace
}  // namespace calvorn::test
