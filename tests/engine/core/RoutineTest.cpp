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
    SceneObject* obj = nullptr;
    Runner* runner = nullptr;
};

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
    frames(29);
    EXPECT_FALSE(done);
    frame();
    EXPECT_TRUE(done) << "resumes in the first frame whose time reaches the wait";
    done = false;
    Time::setTimeScale(0);
    start(waitSeconds(0.1, done));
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
    obj->setActive(true);
    frames(20);
    EXPECT_FALSE(done);
    EXPECT_EQ(RoutineScheduler::current().count(), 0u);
}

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
    EXPECT_TRUE(log.contains(LogLevel::Error, "Coroutine couldn't be started because the game object 'Runner' is inactive!"));
}

TEST_F(Routines, StopByHandleAndWaitOnAnother) {
    bool inner = false, outer = false;
    RoutineHandle h = start(waitSeconds(1, inner));
    RoutineScheduler::current().stop(h);
    frames(70);
    EXPECT_FALSE(inner);

    auto parent = [](bool& innerDone, bool& outerDone) -> Routine {
        co_await waitSeconds(0.1, innerDone);
        outerDone = true;
    };
    start(parent(inner, outer));
    EXPECT_FALSE(inner);
    frames(6);
    EXPECT_TRUE(inner);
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
    p->order = &order;
    frame();
    auto r = [](std::vector<std::string>& o) -> Routine {
        for (;;) {
            co_await nextFrame();
            o.push_back("routine");
        }
    };
    start(r(order));
    order.clear();
    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"update", "routine", "lateUpdate"}));
}

TEST_F(Routines, DestroyedRunnerDropsRoutinesAndHandlesReadEmpty) {
    bool done = false;
    start(waitSeconds(0.05, done));
    Ref<Runner> ref(runner);
    destroy(obj);
    frames(10);
    EXPECT_FALSE(done);
    EXPECT_FALSE(ref);
}
