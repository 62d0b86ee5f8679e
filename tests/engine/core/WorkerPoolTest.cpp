/*
 * Checks that a pool finishes queued work before it goes, and that jobs can wait on other jobs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

#include "engine/core/WorkerPool.h"

using namespace engine;

TEST(WorkerPool, runsEveryJobAndJoinsAfterTheQueueRunsOut) {
    std::atomic<int> ran{0};
    {
        // Closing this scope destroys the pool, which must finish the queue before the count is
        // read.
        WorkerPool pool(2);
        for (int i = 0; i < 100; ++i) pool.post([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 100) << "nothing queued is dropped at exit";
}

TEST(WorkerPool, aJobWaitingForJobsItQueuedNeverStallsTheOnlyThread) {
    WorkerPool pool(1);
    auto outer = pool.submit([&pool] {
        std::vector<std::future<int>> parts;
        for (int i = 0; i < 4; ++i) parts.push_back(pool.submit([i] { return i * i; }));
        int sum = 0;
        // With one thread, a wait that merely blocked could leave the parts unrun.
        for (auto& p : parts) sum += pool.wait(p);
        return sum;
    });
    EXPECT_EQ(pool.wait(outer), 0 + 1 + 4 + 9);
}
