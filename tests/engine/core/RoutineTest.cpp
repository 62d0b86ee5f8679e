/*
 * Runs coroutines on a behaviour in a small world and steps frames by hand to pin when each one
 * resumes. A routine's first step runs inside the call that starts it; later steps run in a phase
 * of the frame between update and lateUpdate. The helper routines report through references to the
 * test's locals, mostly as frame numbers, so a test can compare the frame in which one routine
 * ended with the frame in which its waiter carried on. Those locals have to outlive every step
 * that writes to them.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
class Runner : public Behaviour {};

class Routines : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        obj = SceneObject::create("Runner");
        runner = obj->addComponent<Runner>();
    }
    RoutineHandle start(Routine r) { return RoutineScheduler::current().start(*runner, std::move(r)); }
    // Both point at objects the world owns. A test that resets the engine has to create them again
    // before it starts another routine.
    SceneObject* obj = nullptr;
    Runner* runner = nullptr;
};

// The push comes before the wait, so the first entry is made in the starting call. After the n-th
// push the routine still waits once more and ends a frame later.
Routine countFrames(std::vector<std::int64_t>& out, int n) {
    for (int i = 0; i < n; ++i) {
        out.push_back(Time::frameCount());
        co_await nextFrame();
    }
}

Routine waitSeconds(double s, bool& done) {
    co_await seconds(s);
    done = true;
}
}  // namespace

TEST_F(Routines, FirstStepRunsInsideTheStartingCall) {
    // Brings the frame count to 1, so the entry made by the starting call is 1 and the two frames
    // after it add 2 and 3.
    frame();
    std::vector<std::int64_t> seen;
    start(countFrames(seen, 3));
    ASSERT_EQ(seen.size(), 1u);
    frames(2);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(Routines, SecondsCountScaledTimeAndFreezeAtTimeScaleZero) {
    bool done = false;
    start(waitSeconds(0.5, done));
    // A plain frame is a sixtieth of a second: 29 of them make about 0.483 s, and the 30th reaches
    // 0.5.
    frames(29);
    EXPECT_FALSE(done);
    frame();
    EXPECT_TRUE(done) << "resumes in the first frame whose time reaches the wait";
    done = false;
    Time::setTimeScale(0);
    start(waitSeconds(0.1, done));
    // A hundred frames at scale 0 add nothing to the wait. Once the scale is 1 again, six frames
    // make the whole 0.1 s.
    frames(100);
    EXPECT_FALSE(done);
    Time::setTimeScale(1);
    frames(6);
    EXPECT_TRUE(done);
}

TEST_F(Routines, DeactivatingTheRunnerStopsItAndItsActionNeverRuns) {
    bool done = false;
    start(waitSeconds(0.1, done));
    obj->setActive(false);
    // Activating the object again must not bring the routine back: stopping is final, and the
    // count of 0 shows the scheduler no longer holds it.
    obj->setActive(true);
    frames(20);
    EXPECT_FALSE(done);
    EXPECT_EQ(RoutineScheduler::current().count(), 0u);
}

// Unlike deactivating the object, disabling only the component leaves its routines running: seven
// frames are about 0.117 s, past the 0.1 s wait.
TEST_F(Routines, DisablingTheBehaviourKeepsItsRoutines) {
    bool done = false;
    start(waitSeconds(0.1, done));
    runner->setEnabled(false);
    frames(7);
    EXPECT_TRUE(done);
}

TEST_F(Routines, StartingOnAnInactiveObjectLogsAndDoesNothing) {
    LogCapture log;
    obj->setActive(false);
    bool done = false;
    EXPECT_FALSE(start(waitSeconds(0, done)));
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             "Coroutine couldn't be started because the game object 'Runner' is inactive!"));
}

TEST_F(Routines, StopByHandleAndWaitOnAnother) {
    bool inner = false, outer = false;
    RoutineHandle h = start(waitSeconds(1, inner));
    RoutineScheduler::current().stop(h);
    // Seventy frames are about 1.17 s, so the one second wait would have ended had the stop not
    // worked.
    frames(70);
    EXPECT_FALSE(inner);

    // The flags come in as parameters, not captures. A coroutine keeps its parameters in its own
    // frame, while captures stay in the lambda object and would dangle if that went before the
    // last step.
    auto parent = [](bool& innerDone, bool& outerDone) -> Routine {
        co_await waitSeconds(0.1, innerDone);
        outerDone = true;
    };
    start(parent(inner, outer));
    EXPECT_FALSE(inner);
    frames(6);
    EXPECT_TRUE(inner);
    // This test allows the waiter one more frame; the stricter rule, that it resumes in the very
    // frame the other ends, is pinned further down.
    frame();
    EXPECT_TRUE(outer);
}

TEST_F(Routines, RoutinesStepAfterUpdateAndBeforeLateUpdate) {
    std::vector<std::string> order;
    struct Probe : Behaviour {
        std::vector<std::string>* order;
        void update() override { order->push_back("update"); }
        void lateUpdate() override { order->push_back("lateUpdate"); }
    };
    auto* p = obj->addComponent<Probe>();
    // Has to be set before the first frame, since update and lateUpdate use the pointer without a
    // check.
    p->order = &order;
    frame();
    auto r = [](std::vector<std::string>& o) -> Routine {
        for (;;) {
            co_await nextFrame();
            o.push_back("routine");
        }
    };
    start(r(order));
    // Drops what the first frame logged. Starting the routine logged nothing, as it waits before
    // its first push.
    order.clear();
    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"update", "routine", "lateUpdate"}));
}

TEST_F(Routines, DestroyedRunnerDropsRoutinesAndHandlesReadEmpty) {
    bool done = false;
    start(waitSeconds(0.05, done));
    Ref<Runner> ref(runner);
    destroy(obj);
    // Ten frames are about 0.167 s, well past the 0.05 s wait, so a surviving routine would have
    // set the flag.
    frames(10);
    EXPECT_FALSE(done);
    EXPECT_FALSE(ref);
}

namespace {
// Records the frame of its last resumption: started in frame 0 with n 2, it runs to its first wait
// at once, resumes in frames 1 and 2, and writes 2.
Routine framesThenMark(int n, std::int64_t& endedIn) {
    for (int i = 0; i < n; ++i) co_await nextFrame();
    endedIn = Time::frameCount();
}

Routine awaitNested(int n, std::int64_t& childEnded, std::int64_t& resumedIn) {
    co_await framesThenMark(n, childEnded);
    resumedIn = Time::frameCount();
}

Routine awaitHandle(RoutineHandle h, std::int64_t& resumedIn) {
    co_await h;
    resumedIn = Time::frameCount();
}

// Here the child is started from inside the waiter's own first step, so the scheduler is entered
// again while it is stepping a routine.
Routine startThenAwait(Component& runner, int n, std::int64_t& childEnded, std::int64_t& resumedIn) {
    RoutineHandle h = RoutineScheduler::current().start(runner, framesThenMark(n, childEnded));
    co_await h;
    resumedIn = Time::frameCount();
}

Routine markAfter(double s, std::int64_t& resumedIn, double& timeThen) {
    co_await seconds(s);
    resumedIn = Time::frameCount();
    timeThen = Time::timeAsDouble();
}
}  // namespace

TEST_F(Routines, WaitingOnAnotherRoutineResumesInTheFrameItEnds) {
    struct Case {
        const char* name;
        std::function<void(Runner&, std::int64_t&, std::int64_t&)> begin;
    };
    const Case cases[] = {
        {"a routine awaited directly",
         [](Runner& r, std::int64_t& ended, std::int64_t& resumed) {
             RoutineScheduler::current().start(r, awaitNested(3, ended, resumed));
         }},
        {"the handle of one started before the waiter",
         [](Runner& r, std::int64_t& ended, std::int64_t& resumed) {
             RoutineHandle h = RoutineScheduler::current().start(r, framesThenMark(3, ended));
             RoutineScheduler::current().start(r, awaitHandle(h, resumed));
         }},
        {"the handle of one the waiter started itself",
         [](Runner& r, std::int64_t& ended, std::int64_t& resumed) {
             RoutineScheduler::current().start(r, startThenAwait(r, 3, ended, resumed));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame count runs on from case to case, so the check compares the two numbers with
        // each other and not with a fixed frame. Each case finishes by its third frame, before
        // these locals go out of scope.
        std::int64_t ended = -1, resumed = -1;
        c.begin(*runner, ended, resumed);
        frames(2);
        EXPECT_EQ(resumed, -1);
        frame();
        EXPECT_NE(ended, -1);
        EXPECT_EQ(resumed, ended);
        frames(2);
    }
}

// Three levels deep: the innermost routine ends in frame 2, and both waiters above it must carry
// on in that same frame, not one level per frame.
TEST_F(Routines, AChainOfWaitersAllCarryOnInTheSameFrame) {
    std::int64_t childEnded = -1, middle = -1, top = -1;
    auto outer = [](std::int64_t& childEnded, std::int64_t& middle, std::int64_t& top) -> Routine {
        co_await awaitNested(2, childEnded, middle);
        top = Time::frameCount();
    };
    start(outer(childEnded, middle, top));
    frames(2);
    EXPECT_EQ(childEnded, 2);
    EXPECT_EQ(middle, 2);
    EXPECT_EQ(top, 2);
}

TEST_F(Routines, WaitingOnAFinishedOrStoppedRoutine) {
    std::int64_t resumed = -1;
    auto quick = []() -> Routine { co_return; };
    RoutineHandle done = start(quick());
    EXPECT_FALSE(done) << "a routine that ends in its first step hands back an empty handle";
    start(awaitHandle(done, resumed));
    // No frame has run yet, so the frame count written by the waiter is 0. The -1 it started with
    // would mean it was still waiting.
    EXPECT_EQ(resumed, 0) << "nothing to wait for: it carries on inside the starting call";

    std::int64_t never = -1;
    RoutineHandle child = start(framesThenMark(100, never));
    resumed = -1;
    start(awaitHandle(child, resumed));
    frame();
    RoutineScheduler::current().stop(child);
    frame();
    // The stop was made in frame 1, yet the waiter reads 2: it resumes in the next frame's routine
    // phase, not inside the stop call.
    EXPECT_EQ(resumed, 2) << "a stopped routine has ended too";
    EXPECT_EQ(never, -1);
}

TEST_F(Routines, SecondsResumeOnTheFirstFrameWhoseScaledTimeReachesTheTarget) {
    struct Case {
        const char* name;
        double wait;
        std::vector<std::pair<double, float>> frames;  // wall seconds and time scale of each frame
        std::int64_t resumesIn;
    };
    // The wait ends in the first frame where the sum of wall time times scale reaches the target.
    // In the slowed case two frames give 0.25 each, then four at half speed give 0.125 each,
    // reaching 1.0 in frame 6. In the last case each 2 s frame counts as a third, so 0.333 falls
    // short of 0.5 and 0.667 in frame 2 passes it.
    const Case cases[] = {
        {"uneven frames", 1.0, {{0.3, 1}, {0.3, 1}, {0.3, 1}, {0.3, 1}, {0.3, 1}}, 4},
        {"exactly on the target", 0.5, {{0.25, 1}, {0.25, 1}, {0.25, 1}}, 2},
        {"slowed half way",
         1.0,
         {{0.25, 1}, {0.25, 1}, {0.25, 0.5f}, {0.25, 0.5f}, {0.25, 0.5f}, {0.25, 0.5f}},
         6},
        {"frozen for a while", 0.5, {{0.25, 1}, {0.25, 0}, {0.25, 0}, {0.25, 1}, {0.25, 1}}, 4},
        {"a long frame counts only a third of a second", 0.5, {{2.0, 1}, {2.0, 1}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected frame numbers and times are counted from zero, so each case needs a
        // restarted clock, and a new object and runner in the new world.
        Engine::instance().reset();
        obj = SceneObject::create("Runner");
        runner = obj->addComponent<Runner>();
        std::int64_t resumed = -1;
        double at = -1;
        start(markAfter(c.wait, resumed, at));
        for (auto [wall, scale] : c.frames) {
            // Set before the frame, so the scale already applies to the time this frame adds.
            Time::setTimeScale(scale);
            frame(wall);
        }
        EXPECT_EQ(resumed, c.resumesIn);
        // The routine was started at time 0, so the time it read is the time it waited. The small
        // slack allows for rounding in the summed frames.
        EXPECT_GE(at + 1e-6, c.wait);
    }
}

TEST_F(Routines, AOneFrameWaitResumesInTheNextFramesRoutinePhaseWhereverItBegan) {
    enum class Hook { Start, Update, LateUpdate, Routine };
    struct Starter : Behaviour {
        Hook from = Hook::Update;
        std::vector<std::string>* log = nullptr;
        bool begun = false;
        Routine body() {
            co_await nextFrame();
            log->push_back("resumed@" + std::to_string(Time::frameCount()));
        }
        // Starts the body once, from the chosen hook only. The flag is needed because update and
        // lateUpdate call this in each frame.
        void kick(Hook h) {
            if (h != from || begun) return;
            begun = true;
            log->push_back("began@" + std::to_string(Time::frameCount()));
            startRoutine(body());
        }
        void start() override { kick(Hook::Start); }
        void update() override {
            log->push_back("update");
            kick(Hook::Update);
        }
        void lateUpdate() override {
            log->push_back("lateUpdate");
            kick(Hook::LateUpdate);
        }
    };
    for (Hook h : {Hook::Start, Hook::Update, Hook::LateUpdate, Hook::Routine}) {
        SCOPED_TRACE(static_cast<int>(h));
        Engine::instance().reset();
        std::vector<std::string> log;
        auto* s = SceneObject::create("S")->addComponent<Starter>();
        s->from = h;
        s->log = &log;
        // No hook method belongs to the routine phase, so a second routine waits one frame and
        // starts the body from there. With that first wait begun before frame 1, the body begins
        // in frame 1 and resumes in frame 2.
        if (h == Hook::Routine) {
            auto launcher = [](Starter& s) -> Routine {
                co_await nextFrame();
                s.from = Hook::Routine;
                s.kick(Hook::Routine);
            };
            s->startRoutine(launcher(*s));
        }
        // Three frames leave room for the body to begin, to resume one frame later, and for that
        // frame's lateUpdate to be logged after it.
        frames(3);
        auto began = std::find_if(log.begin(), log.end(), [](auto& l) { return l.rfind("began@", 0) == 0; });
        ASSERT_NE(began, log.end());
        std::int64_t beganIn = std::stoll(began->substr(6));
        std::string resumed = "resumed@" + std::to_string(beganIn + 1);
        auto at = std::find(log.begin(), log.end(), resumed);
        ASSERT_NE(at, log.end());
        // The neighbours in the log place the resumption. For the Update hook the log runs update,
        // began@1, lateUpdate, update, resumed@2, lateUpdate.
        EXPECT_EQ(*(at - 1), "update") << "after the next frame's update";
        EXPECT_EQ(*(at + 1), "lateUpdate") << "and before its late update";
    }
}

TEST_F(Routines, ABehaviourStartsAndStopsItsOwnRoutines) {
    bool a = false, b = false, c = false;
    RoutineHandle ha = runner->startRoutine(waitSeconds(0.1, a));
    runner->startRoutine(waitSeconds(0.1, b));
    runner->stopRoutine(ha);
    // Only the second routine is left, so stopping by handle did not touch its sibling.
    EXPECT_EQ(RoutineScheduler::current().count(), 1u);
    runner->stopAllRoutines();
    EXPECT_EQ(RoutineScheduler::current().count(), 0u);
    frames(10);
    EXPECT_FALSE(a || b);

    LogCapture log;
    obj->setActive(false);
    EXPECT_FALSE(runner->startRoutine(waitSeconds(0, c)));
    // Counts the entries instead of looking for one, so a refusal logged twice would fail.
    EXPECT_EQ(log.count(LogLevel::Error,
                        "Coroutine couldn't be started because the game object 'Runner' is inactive!"),
              1);
}
