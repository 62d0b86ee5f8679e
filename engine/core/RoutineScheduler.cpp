/*
 * Carries coroutines from frame to frame: start() moves a coroutine into an entry and runs its
 * first step, each co_await records a RoutineWait in the promise, and step() resumes the entries
 * whose wait is over. Entries are addressed by index, because a running routine may start others
 * and make entries_ grow. depth_ counts the step() and resume() calls in progress; until it is
 * back at zero, ended entries stay as empty slots for compact() to erase.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
// A wait set at time t for n seconds resumes once time reaches t + n; sums of frame steps land
// a hair under exact values, so allow for that.
constexpr double kTimeSlack = 1e-7;
}  // namespace

RoutineScheduler& RoutineScheduler::current() {
    static RoutineScheduler s;
    return s;
}

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
    entries_.clear();
}

// If the runner is inactive, the coroutine frame dies with the routine parameter, before any of
// its body has run.
RoutineHandle RoutineScheduler::start(Component& runner, Routine routine) {
    if (!routine.valid()) return {};
    if (!runner.sceneObject().activeInHierarchy()) {
        Log::error("Coroutine couldn't be started because the game object '" + runner.sceneObject().name() +
                   "' is inactive!");
        return {};
    }
    Routine::Handle h = routine.release();
    std::uint64_t id = nextId_++;
    h.promise().runner = &runner;
    h.promise().id = id;
    entries_.push_back({id, Ref<Component>(&runner), h});
    resume(entries_.size() - 1);
    return running(id) ? RoutineHandle{id} : RoutineHandle{};
}

// A routine asked to stop counts as not running at once, even while its current step is finishing.
bool RoutineScheduler::running(std::uint64_t id) const {
    if (id == 0) return false;
    for (auto& e : entries_)
        if (e.id == id) return e.handle && !e.stopRequested;
    return false;
}

std::size_t RoutineScheduler::count() const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [](auto& e) { return e.handle && !e.stopRequested; });
}

// A coroutine may only be destroyed while suspended, so a running entry is just flagged and
// resume() destroys it afterwards.
void RoutineScheduler::stopEntry(Entry& e) {
    // A routine that stops itself finishes its current step first.
    if (e.running) {
        e.stopRequested = true;
    } else {
        e.handle.destroy();
        e.handle = {};
    }
}

void RoutineScheduler::stop(RoutineHandle h) {
    for (auto& e : entries_)
        if (e.id == h.id && e.handle) stopEntry(e);
    compact();
}

void RoutineScheduler::stopAll(const Component& runner) {
    for (auto& e : entries_)
        if (e.handle && e.handle.promise().runner == &runner) stopEntry(e);
    compact();
}

bool RoutineScheduler::ready(const Entry& e) const {
    const RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame:
            return Time::frameCount() > w.frame;
        case RoutineWait::Kind::Seconds:
            // A 0.5 s wait set at time 2.0 has until = 2.5; a clock at 2.49999995 passes thanks to
            // the slack, where a plain comparison would cost one more frame.
            return Time::frameCount() > w.frame && Time::timeAsDouble() + kTimeSlack >= w.until;
        case RoutineWait::Kind::UnscaledSeconds:
            return Time::frameCount() > w.frame && Time::unscaledTimeAsDouble() + kTimeSlack >= w.until;
        case RoutineWait::Kind::Until:
            return w.predicate && w.predicate();
        case RoutineWait::Kind::Routine:
            // A routine that finishes wakes its waiters through resumeWaitersOf(); this test
            // catches waiters whose target was stopped instead, and they carry on in the routine
            // phase.
            return !running(w.routine);
    }
    return true;
}

void RoutineScheduler::resume(std::size_t index) {
    ++depth_;
    entries_[index].running = true;
    Routine::Handle h = entries_[index].handle;
    h.resume();
    // Entries are only appended while depth_ > 0, so the index still holds.
    Entry& e = entries_[index];
    e.running = false;
    const bool finished = e.handle && e.handle.done();
    // Copied because the waiters resumed below may start routines and reallocate entries_, leaving
    // e dangling.
    const std::uint64_t id = e.id;
    if (e.handle && (finished || e.stopRequested)) {
        e.handle.destroy();
        e.handle = {};
    }
    if (finished) resumeWaitersOf(id);
    --depth_;
    compact();
}

// Works recursively through resume(): if C ends while B waits on it, B resumes here, and if that
// step ends B, an A waiting on B resumes as well.
void RoutineScheduler::resumeWaitersOf(std::uint64_t id) {
    // A routine waiting on this one carries on now, in the same frame, not a frame later.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& w = entries_[i];
        // A running entry is passed over, such as a parent whose child ended in its first step:
        // Awaiter::await_suspend lets that parent continue without waiting.
        if (!w.handle || w.running || w.stopRequested || !w.runner) continue;
        const RoutineWait& wait = w.handle.promise().wait;
        if (wait.kind == RoutineWait::Kind::Routine && wait.routine == id) resume(i);
    }
}

void RoutineScheduler::step() {
    // Routines started during this phase wait for the next frame.
    ++depth_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.handle || e.stopRequested) continue;
        if (!e.runner) {  // runner destroyed without a stop: drop the routine quietly
            e.handle.destroy();
            e.handle = {};
            continue;
        }
        if (!ready(e)) continue;
        resume(i);
    }
    --depth_;
    compact();
}

// Erasing shifts later entries down, which would break the indexes held by a step() or resume()
// still on the stack.
void RoutineScheduler::compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

// --- awaitables -------------------------------------------------------------------------------

void NextFrameWait::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto& w = h.promise().wait;
    w = {};
    w.kind = RoutineWait::Kind::NextFrame;
    w.frame = Time::frameCount();
}

void SecondsWait::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto& w = h.promise().wait;
    w = {};
    w.kind = unscaled ? RoutineWait::Kind::UnscaledSeconds : RoutineWait::Kind::Seconds;
    // Even a wait of zero or negative seconds lasts until a later frame, as ready() compares the
    // frame too.
    w.frame = Time::frameCount();
    w.until = (unscaled ? Time::unscaledTimeAsDouble() : Time::timeAsDouble()) + seconds;
}

void UntilWait::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto& w = h.promise().wait;
    w = {};
    w.kind = RoutineWait::Kind::Until;
    w.frame = Time::frameCount();
    w.predicate = predicate;
}

bool RoutineHandle::await_ready() const { return !RoutineScheduler::current().running(id); }

void RoutineHandle::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto& w = h.promise().wait;
    w = {};
    w.kind = RoutineWait::Kind::Routine;
    w.frame = Time::frameCount();
    w.routine = id;
}

bool Routine::Awaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    Component* runner = h.promise().runner;
    // The parent is marked running during this call, so a child that stops all routines of the
    // runner only flags the parent, and h is still valid after start() returns.
    RoutineHandle child = RoutineScheduler::current().start(*runner, std::move(routine));
    if (!child) return false;  // finished in its first step: carry on at once
    auto& w = h.promise().wait;
    w = {};
    w.kind = RoutineWait::Kind::Routine;
    w.frame = Time::frameCount();
    w.routine = child.id;
    return true;
}

}  // namespace engine
