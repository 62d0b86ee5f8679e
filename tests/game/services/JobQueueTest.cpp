#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "game/services/JobQueue.h"

namespace {

// Eight SDK threads flood the queue while the main thread drains it: nothing is lost and each
// producer's jobs run in the order it queued them. Run under ThreadSanitizer by the test script.
TEST(JobQueue, EightProducersLoseNothingAndKeepTheirOrder) {
    constexpr int kProducers = 8;
    constexpr int kJobs = 100000;
    JobQueue queue;
    std::vector<int> next(kProducers, 0);  // touched by the consumer only
    int outOfOrder = 0;
    std::atomic<int> done{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kJobs; ++i)
                queue.push([&, p, i] {
                    if (next[p] != i) ++outOfOrder;
                    next[p] = i + 1;
                });
            done.fetch_add(1);
        });
    }
    std::size_t ran = 0;
    while (done.load() < kProducers) ran += queue.runAll();
    for (auto& t : producers) t.join();
    ran += queue.runAll();
    EXPECT_EQ(ran, std::size_t(kProducers) * kJobs);
    EXPECT_EQ(outOfOrder, 0);
    for (int p = 0; p < kProducers; ++p) EXPECT_EQ(next[p], kJobs);
}

TEST(JobQueue, AJobQueuedByARunningJobRunsInTheSamePass) {
    JobQueue queue;
    std::vector<int> order;
    queue.push([&] {
        order.push_back(1);
        queue.push([&] { order.push_back(3); });
    });
    queue.push([&] { order.push_back(2); });
    EXPECT_EQ(queue.runAll(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
