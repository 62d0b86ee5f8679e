#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine {

// The process's background threads: scene loads and their asset reads, the freeing of what a
// scene change lets go of, and the sound device's stream feeder all run here instead of on
// threads of their own. Sized to the machine once; joined at exit, after what was queued ran.
//
// A job may wait for another one it queued: wait() runs queued jobs on the waiting thread
// meanwhile, so a pool full of waiting jobs still gets through its queue.
class WorkerPool {
public:
    // At least this many threads whatever the machine: one may be held by the stream feeder for
    // as long as a sound device is open, and a load waits for its helpers.
    static constexpr unsigned kMinThreads = 3;
    static constexpr unsigned kMaxThreads = 8;

    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    static WorkerPool& shared();
    unsigned size() const { return unsigned(threads_.size()); }

    void post(std::function<void()> job);

    template <class F>
    auto submit(F f) -> std::future<std::invoke_result_t<F>> {
        using R = std::invoke_result_t<F>;
        auto task = std::make_shared<std::packaged_task<R()>>(std::move(f));
        std::future<R> done = task->get_future();
        post([task] { (*task)(); });
        return done;
    }

    // Until `f` is ready, running queued jobs on this thread.
    template <class T>
    T wait(std::future<T>& f) {
        while (f.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            if (!runOne()) f.wait_for(std::chrono::milliseconds(1));
        return f.get();
    }

private:
    bool runOne();
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool quit_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
