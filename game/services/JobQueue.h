#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

// First in, first out, shared by any number of producer threads and the one main thread that
// runs the jobs. Adding and taking out happen under one lock; jobs run outside it.
class JobQueue {
public:
    void push(std::function<void()> job);
    // Runs jobs until none is left, including those queued by a running job; the count run.
    std::size_t runAll();
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
};
