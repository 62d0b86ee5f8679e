/*
 * Runs queued jobs on a fixed set of threads. post() adds to one locked queue and wakes a thread;
 * loop() and runOne() both take from its front, so jobs are taken in the order they were queued.
 * Each job runs with the lock released, so it may post more.
 */
#include "engine/core/WorkerPool.h"

#include <algorithm>

namespace engine {

WorkerPool::WorkerPool(unsigned threads) {
    threads = std::max(threads, 1u);
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
}

WorkerPool::~WorkerPool() {
    {
        // Set under the lock, so a thread about to sleep cannot test the old value and then miss
        // the wake-up.
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

WorkerPool& WorkerPool::shared() {
    // hardware_concurrency() may return 0 when the count is unknown; the clamp makes that 3, and
    // turns 32 into 8.
    static WorkerPool pool(std::clamp(std::thread::hardware_concurrency(), kMinThreads, kMaxThreads));
    return pool;
}

void WorkerPool::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

bool WorkerPool::runOne() {
    std::function<void()> job;
    {
        std::lock_guard lock(mutex_);
        if (jobs_.empty()) return false;
        job = std::move(jobs_.front());
        jobs_.pop_front();
    }
    job();
    return true;
}

void WorkerPool::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            // At exit the queue is run out first: a free or a load handed over still happens.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace engine
