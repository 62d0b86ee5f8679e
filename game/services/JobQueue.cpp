/*
 * A mutex-guarded queue of callables whose drain checks for emptiness afresh before each job.
 */
#include "game/services/JobQueue.h"

#include <utility>

void JobQueue::push(std::function<void()> job) {
    // An empty std::function would throw when runAll called it.
    if (!job) return;
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
}

std::size_t JobQueue::runAll() {
    std::size_t ran = 0;
    for (;;) {
        std::function<void()> job;
        {
            // std::mutex is not recursive, so a job that pushes would deadlock if this scope
            // included the call.
            std::lock_guard lock(mutex_);
            if (jobs_.empty()) return ran;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        ++ran;
    }
}

std::size_t JobQueue::size() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}
