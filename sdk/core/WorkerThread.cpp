/*
 * Runs posted work on one thread, sorted by due time. The mutex guards the queue and the stop
 * flag; posting or stopping wakes the loop, which then looks at both again.
 */
#include "sdk/core/WorkerThread.h"

#include <future>

namespace sdk {

// thread_ is the last member declared, so the mutex, queue and flag exist before run touches them.
WorkerThread::WorkerThread() : thread_([this] { run(); }) {}

WorkerThread::~WorkerThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void WorkerThread::post(std::function<void()> work, double delaySeconds) {
    if (!work) return;
    auto at = Clock::now() +
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delaySeconds));
    {
        std::lock_guard lock(mutex_);
        // The sequence number keeps work with equal due times in posting order.
        work_.emplace(std::pair(at, seq_++), std::move(work));
    }
    wake_.notify_all();
}

void WorkerThread::drain() {
    // Waiting here for work that only this same thread can run would never end.
    if (onThisThread()) return;
    std::promise<void> done;
    std::future<void> ran = done.get_future();
    post([&done] { done.set_value(); });
    ran.wait();
}

void WorkerThread::run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (work_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = work_.begin();
        if (first->first.first > Clock::now()) {
            // Looks again after waking, since earlier work may have been posted meanwhile.
            wake_.wait_until(lock, first->first.first);
            continue;
        }
        auto work = std::move(first->second);
        work_.erase(first);
        // Unlocked while the work runs, so that it can post more itself.
        lock.unlock();
        work();
        lock.lock();
    }
}

}  // namespace sdk
