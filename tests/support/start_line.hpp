// Releases a group of threads at the same moment: each waits at the line
// until all have arrived, then all go at once.
#pragma once

#include <atomic>
#include <thread>

namespace calvorn::test {

class StartLine {
public:
    explicit StartLine(int threads) : expected_(threads) {}

    // Called by each thread: blocks until the last one has arrived.
    void ArriveAndWait() {
        if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == expected_) {
            go_.store(true, std::memory_order_release);
        }
        while (!go_.load(std::memory_order_acquire)) std::this_thread::yield();
    }

private:
    const int expected_;
    std::atomic<int> arrived_{0};
    std::atomic<bool> go_{false};
};

}  // namespace calvorn::test
