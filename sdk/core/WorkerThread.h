#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace sdk {

// One thread of an SDK of its own, running posted work in time order. Work still waiting when
// it is destroyed is dropped; the thread is joined.
class WorkerThread {
public:
    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Any thread.
    void post(std::function<void()> work, double delaySeconds = 0);
    // Returns once the work posted for now before this call has run (at once on the thread itself).
    void drain();
    bool onThisThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void run();

    using Clock = std::chrono::steady_clock;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> work_;
    std::uint64_t seq_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace sdk
