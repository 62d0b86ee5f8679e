/*
 * Checks tweens written as routines that move objects, interface panels, fog and alpha over time.
 * Calling one only builds the routine; start runs it up to its first wait, and each frame then
 * carries it further. A tween that writes at once has therefore made one step before the first
 * frame, so 29 frames after the start make 30 steps, half of a one-second tween at 60 frames a
 * second. Panel tweens and alpha wait first. Several tests pin down uneven timing and overshoot,
 * which are part of the expected behaviour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/UiGroup.h"
#include "game/motion/MyClass.h"
#include "game/motion/TweenFixture.h"

using engine::AnimationCurve;
using engine::Color;
using engine::Quaternion;
using engine::RectTransform;
using engine::RenderSettings;
using engine::SceneObject;
using engine::Time;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

class MyClassTween : public TweenFixture {
protected:
    // The last argument asks for a rectangle transform; the tests use the result of
    // transformAs<RectTransform>() without checking it.
    SceneObject* makeRect(const char* name) {
        return engine::World::current().createObject(name, nullptr, true);
    }
    MyClass tweens;
};

}  // namespace

TEST_F(MyClassTween, RoutinesDoNothingUntilStarted) {
    Transform& t = target->transform();
    // The version changes when the transform is written, so a write can be noticed without knowing
    // which position to expect.
    const auto before = t.version();
    {
        // Destroyed at the end of the block without ever having been started.
        engine::Routine unused = tweens.LerpPos3D(target, {1, 0, 0}, {5, 0, 0}, 1.0f, false, nullptr);
        frames(5);
    }
    EXPECT_EQ(t.version(), before);
    start(tweens.LerpPos3D(target, {1, 0, 0}, {5, 0, 0}, 1.0f, false, nullptr));
    EXPECT_NE(t.version(), before) << "the first step runs inside the start";
}

TEST_F(MyClassTween, ARoutineOwnsItsCurve) {
    // Made now, started later, from a curve that is gone by then.
    SceneObject* panel = makeRect("Panel");
    engine::Routine r;
    {
        const AnimationCurve rise = AnimationCurve::linear(0, 0, 1, 1);
        // The body does not run until the start, so the curve has to be copied during this call;
        // by the time of the start, rise is gone.
        r = tweens.LerpPos2D(panel, {0, 0}, {100, 0}, 1.0f, 0, &rise);
    }
    start(std::move(r));
    frames(32);
    EXPECT_EQ(panel->transformAs<RectTransform>()->anchoredPosition(), Vector2(100, 0)) << "eased, so early";
}

TEST_F(MyClassTween, FrontLoadedColourDependsOnTheFrameRate) {
    struct Case {
        double dt;
        int steps;
        float fraction;
    };
    // 0.1 s and 0.25 s at 60 frames a second, 0.23 s at 30.
    const Case cases[] = {{1.0 / 60, 6, 0.30f}, {1.0 / 60, 15, 0.89f}, {1.0 / 30, 7, 0.64f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.steps) + " steps of " + std::to_string(c.dt));
        // Set before the start, whose first step already uses the frame time.
        playAt(c.dt);
        start(tweens.LerpColor(Color(0, 0, 0, 0.25f), Color(1, 1, 1, 0.5f), 1.0f, true, nullptr));
        // One fewer, because the first step was made inside the start.
        frames(c.steps - 1, c.dt);
        const Color fog = RenderSettings::fogColor();
        EXPECT_NEAR(fog.r, c.fraction, 0.01f);
        EXPECT_EQ(fog.g, fog.r);
        EXPECT_EQ(fog.b, fog.r);
        EXPECT_EQ(fog.a, 1.0f) << "alpha is not tweened";
        runToEnd(1000, c.dt);
        EXPECT_EQ(RenderSettings::fogColor(), Color(1, 1, 1, 1));
    }
}

TEST_F(MyClassTween, ColourWithoutFogWritesNothing) {
    // A colour that is neither end of the tween, so any write to the fog would show.
    RenderSettings::setFogColor(Color::red());
    start(tweens.LerpColor(Color::black(), Color::white(), 0.2f, false, target));
    runToEnd();
    EXPECT_EQ(RenderSettings::fogColor(), Color::red());
}

TEST_F(MyClassTween, PositionSwingsRoundTheOriginAndHidesOnTheLastStep) {
    start(tweens.LerpPos3D(target, {10, 0, 0}, {0, 10, 0}, 1.0f, true, nullptr));
    frames(29);
    // Halfway along a straight line the point would be (5, 5, 0), only about 7.07 from the origin.
    EXPECT_NEAR(target->transform().position().magnitude(), 10.0f, 1e-3f) << "an arc, not a chord";
    EXPECT_TRUE(target->activeSelf());
    runToEnd();
    EXPECT_EQ(target->transform().position(), Vector3(0, 10, 0));
    EXPECT_FALSE(target->activeSelf());
}

TEST_F(MyClassTween, CurvedPositionArrivesByHalfTime) {
    const AnimationCurve rise = AnimationCurve::linear(0, 0, 1, 1);
    start(tweens.LerpPos3D(target, {10, 0, 0}, {20, 0, 0}, 1.0f, false, &rise));
    frames(14);
    // Fifteen steps make T = 0.25. With this straight curve the progress is twice T, so the object
    // is halfway from 10 to 20.
    EXPECT_NEAR(target->transform().position().x, 15.0f, 0.1f);
    // 32 steps in all: T is past 0.5, where the doubled progress reaches the end and goes no
    // further.
    frames(17);
    EXPECT_EQ(target->transform().position(), Vector3(20, 0, 0));
}

TEST_F(MyClassTween, RotationIgnoresItsCurve) {
    // A curve that would hold the rotation at the start makes no difference.
    const AnimationCurve flat = AnimationCurve::constant(0, 1, 0);
    const Quaternion to = Quaternion::euler(0, 90, 0);
    start(tweens.LerpRotation3D(target, Quaternion::identity(), to, 1.0f, &flat));
    frames(29);
    // Half the time gives half of the 90 degrees; had the flat curve counted, the angle would
    // differ.
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), target->transform().rotation()), 45.0f, 0.5f);
    runToEnd();
    EXPECT_TRUE(sameRotation(target->transform().rotation(), to));
}

TEST_F(MyClassTween, RectTweensWaitAtLeastAFrameBeforeTheFirstWrite) {
    struct Case {
        const char* name;
        float delay;
        int firstWriteFrame;  // frames after the start
    };
    // A negative delay behaves like none, and half a second is 30 frames at 60 a second.
    const Case cases[] = {{"no delay", 0, 1}, {"negative delay", -1, 1}, {"half a second", 0.5f, 30}};
    for (const Case& c : cases) {
        for (bool scale : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (scale ? ", scale" : ", position"));
            SceneObject* panel = makeRect("Panel");
            auto& rect = *panel->transformAs<RectTransform>();
            const auto before = rect.version();
            if (scale)
                start(tweens.LerpScale2D(panel, {1, 1, 1}, {2, 2, 2}, 1.0f, c.delay, nullptr));
            else
                start(tweens.LerpPos2D(panel, {0, 0}, {60, 30}, 1.0f, c.delay, nullptr));
            EXPECT_EQ(rect.version(), before) << "never inside the starting call";
            int firstWrite = 0;
            for (int n = 1; n <= 100 && firstWrite == 0; ++n) {
                frame();
                if (rect.version() != before) firstWrite = n;
            }
            // The wait may end a frame early or late, depending on how the frame times round.
            EXPECT_NEAR(firstWrite, c.firstWriteFrame, 1);
            runToEnd();
            if (scale) {
                EXPECT_EQ(rect.localScale(), Vector3(2, 2, 2));
            } else {
                EXPECT_EQ(rect.anchoredPosition(), Vector2(60, 30));
            }
        }
    }
}

TEST_F(MyClassTween, RectPositionFirstWriteIsOneFrameIn) {
    SceneObject* panel = makeRect("Panel");
    start(tweens.LerpPos2D(panel, {0, 0}, {60, 30}, 1.0f, 0, nullptr));
    frame();
    // The wait ends in this frame and the first step is made in it too: 60 units x 1/60 = 1.
    EXPECT_NEAR(panel->transformAs<RectTransform>()->anchoredPosition().x, 1.0f, 1e-3f);
}

TEST_F(MyClassTween, CurvedRectPositionArrivesEarly) {
    const AnimationCurve rise = AnimationCurve::linear(0, 0, 1, 1);
    SceneObject* panel = makeRect("Panel");
    start(tweens.LerpPos2D(panel, {0, 0}, {60, 30}, 1.0f, 0, &rise));
    frames(32);  // delay frame, then past T = 0.5
    EXPECT_EQ(panel->transformAs<RectTransform>()->anchoredPosition(), Vector2(60, 30));
    // The panel has arrived, but the routine keeps running until its full second is over.
    EXPECT_EQ(running(), 1u);
}

TEST_F(MyClassTween, CameraOffsetTweenMatchesTheCurrentSet) {
    // The tween is given only the object, so it has to reach the offset through this component.
    auto* camera = target->addComponent<OffsetRecorder>();
    start(tweens.LerpPos3D2(target, {0, 0, -10}, {10, 0, 0}, 1.0f));
    frames(29);
    EXPECT_NEAR(camera->last.magnitude(), 10.0f, 1e-3f);
    runToEnd();
    EXPECT_EQ(camera->last, Vector3(10, 0, 0));
}

TEST_F(MyClassTween, ObjectsCloseInOneAfterAnother) {
    SceneObject* a = SceneObject::create("A");
    SceneObject* b = SceneObject::create("B");
    a->transform().setPosition({10, 0, 0});
    b->transform().setPosition({0, 10, 0});
    const Vector3 destination{0, 0, 10};
    start(tweens.LerpObjects({a, b}, destination, 0.5f));
    frames(10);
    EXPECT_NE(a->transform().position(), Vector3(10, 0, 0));
    EXPECT_EQ(b->transform().position(), Vector3(0, 10, 0)) << "waits for the first";
    // Moved from outside: it closes in from here, not from where it began.
    a->transform().setPosition({-10, 0, 0});
    frame();
    // Working from the first position, x = 10, would have put it back on the positive side.
    EXPECT_LT(a->transform().position().x, 0.0f);
    runToEnd();
    EXPECT_EQ(a->transform().position(), destination);
    EXPECT_EQ(b->transform().position(), destination);
}

// With nothing to move the routine finishes inside the start, which then returns a false value.
TEST_F(MyClassTween, NoObjectsEndsAtOnce) { EXPECT_FALSE(start(tweens.LerpObjects({}, {0, 0, 10}, 0.5f))); }

TEST_F(MyClassTween, FloatCountsTheFogDownOneStepPastTheTarget) {
    RenderSettings::setFogEndDistance(47);
    std::vector<float> written;
    std::vector<double> at;
    auto record = [&] {
        const float v = RenderSettings::fogEndDistance();
        // Keeps changes only: the first value is compared with the 47 set above, later ones with
        // the last value kept.
        if (written.empty() ? v != 47 : v != written.back()) {
            written.push_back(v);
            at.push_back(Time::timeAsDouble());
        }
    };
    const double startTime = Time::timeAsDouble();
    start(tweens.LerpFloat(47, 0, 0.1f));
    record();
    ASSERT_EQ(written.size(), 1u) << "46 is written inside the start";
    EXPECT_EQ(written[0], 46.0f);
    // The limit of 100 keeps a tween that never ends from hanging the test.
    while (running() > 0 && written.size() < 100) {
        frame();
        record();
    }
    ASSERT_EQ(written.size(), 48u);
    // The expected value is 46 - i: 46 for the first entry and -1 for the last, 48 values in all.
    for (std::size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i], 45.0f - float(i) + 1) << i;
    EXPECT_EQ(written.back(), -1.0f);
    // The first write comes at once, so the other 47 each follow a wait of 0.1 s.
    EXPECT_NEAR(at.back() - startTime, 4.7, 0.05);
    EXPECT_NEAR(Time::timeAsDouble() - startTime, 4.8, 0.05) << "ends one wait after the last write";
}

TEST_F(MyClassTween, FloatTable) {
    struct Case {
        float first, second;
        float fogEnd;  // after the routine ends
        bool endsAtOnce;
    };
    // Steps of 1 go on until a value lies beyond the target. From 3 the writes are 2, 1, 0, -1,
    // since 0 itself is not beyond; from 2.5 they are 1.5, 0.5, -0.5.
    const Case cases[] = {
        {0, 0, 300, true},  // equal: nothing written
        {3, 0, -1, false},  // down, one step past
        {2.5f, 0, -0.5f, false},
        {0, 2, 3, false},  // up, mirrored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " -> " + std::to_string(c.second));
        RenderSettings::setFogEndDistance(300);
        const bool started = bool(start(tweens.LerpFloat(c.first, c.second, 0.05f)));
        EXPECT_EQ(started, !c.endsAtOnce);
        runToEnd();
        EXPECT_EQ(RenderSettings::fogEndDistance(), c.fogEnd);
    }
}

TEST_F(MyClassTween, AlphaOnlyRisesAndMayOvershootByOneStep) {
    auto* group = target->addComponent<engine::UiGroup>();
    group->setAlpha(0.9f);
    start(tweens.changeAlpha(group, 0, 0.5f, 0.2f));
    // The wait of 0.2 s lasts 12 frames, so this stops one short of its end.
    frames(11);
    EXPECT_EQ(group->alpha(), 0.9f) << "nothing before the wait is over";
    std::vector<float> seen;
    while (running() > 0 && seen.size() < 1000) {
        frame();
        if (seen.empty() || group->alpha() != seen.back()) seen.push_back(group->alpha());
    }
    ASSERT_GE(seen.size(), 5u);
    // One step of 0.1 above the starting value of 0; the group's own 0.9 plays no part.
    EXPECT_NEAR(seen.front(), 0.1f, 1e-5f);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_GT(seen.back(), 0.5f);
    // The tween ends on the first value above 0.5, which is at most one step of 0.1 further; the
    // small extra is for rounding.
    EXPECT_LE(seen.back(), 0.6f + 1e-5f);
}

TEST_F(MyClassTween, AlphaAlreadyAboveTheTargetIsLeftAlone) {
    auto* group = target->addComponent<engine::UiGroup>();
    group->setAlpha(0.3f);
    start(tweens.changeAlpha(group, 0.8f, 0.5f, 0));
    runToEnd();
    // Not even the starting value of 0.8 is written.
    EXPECT_EQ(group->alpha(), 0.3f);
}

TEST_F(MyClassTween, HideKeepsTheFogClosedForItsTime) {
    RenderSettings::setFogEndDistance(2);
    start(tweens.hide(1.5f));
    // 1.5 s is 90 frames, so this checks one frame before the end, and the next two pass it.
    frames(89);
    EXPECT_EQ(RenderSettings::fogEndDistance(), 2.0f);
    frames(2);
    EXPECT_EQ(RenderSettings::fogEndDistance(), 47.0f);
    EXPECT_EQ(running(), 0u);
}

TEST_F(MyClassTween, StoppingTheCallerLeavesTheLastValue) {
    RenderSettings::setFogEndDistance(47);
    start(tweens.LerpFloat(47, 0, 0.1f));
    // Half a second in, so the tween is still on its way down.
    frames(30);
    const float held = RenderSettings::fogEndDistance();
    // Switching off the object that runs the routine ends it, and switching it on again does not
    // resume it.
    runnerObject->setActive(false);
    runnerObject->setActive(true);
    // Two seconds, time for about 20 more steps if the routine were still alive.
    frames(120);
    EXPECT_EQ(RenderSettings::fogEndDistance(), held);
}
