#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, Seconds, UnscaledSeconds, Until, Routine };
    Kind kind = Kind::NextFrame;
    double until = 0;        // scaled or unscaled time to reach
    std::int64_t frame = 0;  // frame in which the wait began; never resumes in that frame
    std::function<bool()> predicate;
    std::uint64_t routine = 0;  // id of the routine waited on
};

// A frame routine: a C++20 coroutine owned by the component that runs it. Create one by writing a
// function that returns Routine and uses co_await nextFrame() / seconds(n) / ..., then hand it to
// Behaviour::startRoutine, which runs its first step at once.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Component* runner = nullptr;
        std::uint64_t id = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return bool(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // co_await on a routine inside another routine starts it on the same runner and waits for it.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// The handle returned by startRoutine; stop it through the runner, or wait on it.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;

    bool await_ready() const;
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const {}
};

struct NextFrameWait {
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const {}
};

struct SecondsWait {
    double seconds;
    bool unscaled;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const {}
};

struct UntilWait {
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const {}
};

struct Routine::Awaiter {
    Routine routine;
    std::uint64_t child = 0;
    bool await_ready() const { return false; }
    bool await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const {}
};

inline Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this)}; }

inline NextFrameWait nextFrame() { return {}; }
// Scaled game time: freezes while the time scale is 0.
inline SecondsWait seconds(double s) { return {s, false}; }
inline SecondsWait unscaledSeconds(double s) { return {s, true}; }
// Tested once per frame in the routine phase.
inline UntilWait until(std::function<bool()> predicate) { return {std::move(predicate)}; }

}  // namespace engine
