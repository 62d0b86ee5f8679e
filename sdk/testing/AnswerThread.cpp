#include "sdk/testing/AnswerThread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace sdk {

namespace {

class Runner {
public:
    Runner() {
        std::thread t([this] { loop(); });
        id_ = t.get_id();
        t.detach();
    }

    bool onThisThread() const { return std::this_thread::get_id() == id_; }

    void run(const std::function<void()>& fn) {
        std::lock_guard<std::mutex> one(callers_);  // one answer at a time, whoever asks
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = &fn;
        wake_.notify_all();
        wake_.wait(lock, [this] { return job_ == nullptr; });
    }

private:
    void loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return job_ != nullptr; });
            const std::function<void()>* fn = job_;
            lock.unlock();
            (*fn)();
            lock.lock();
            job_ = nullptr;
            wake_.notify_all();
        }
    }

    std::mutex callers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    const std::function<void()>* job_ = nullptr;
    std::thread::id id_;
};

// Never destroyed: the thread waits for work until the process ends, and an answer asked for
// during exit still finds it.
Runner& runner() {
    static Runner* r = new Runner();
    return *r;
}

}  // namespace

void AnswerThread::run(const std::function<void()>& fn) {
    Runner& r = runner();
    if (r.onThisThread()) {
        fn();
        return;
    }
    r.run(fn);
}

}  // namespace sdk
