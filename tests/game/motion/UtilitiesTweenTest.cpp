/*
 * Plays the tween starters in Utilities frame by frame and checks what they write and when they
 * stop. A starter puts a routine on the runner and takes its first step inside the call, so after
 * n further frames a tween has taken n + 1 steps: at 1/60 s, 29 frames bring T to 0.5. Results are
 * read back from the transform, from an OffsetRecorder on the target or from RenderSettings. The
 * last write and the end of the routine fall on different frames, which is why running() is
 * checked apart from the value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "game/motion/TweenFixture.h"
#include "game/motion/Utilities.h"

using engine::AnimationCurve;
using engine::Color;
using engine::Quaternion;
using engine::RenderSettings;
using engine::SceneObject;
using engine::Time;
using engine::Transform;
using engine::Vector3;

namespace {

class UtilitiesTween : public TweenFixture {};

// The three components start from different values, and x and y rise by 6 while z falls by 6, so a
// swapped axis or a lost sign shows up in a comparison.
const Vector3 From{2, -1, 3};
const Vector3 To{8, 5, -3};

// Fraction of the way from From to To along x.
float fractionX(Vector3 v) { return (v.x - From.x) / (To.x - From.x); }

}  // namespace

// With a 1 s tween at 1/60 s the first write is 1/60 of the way: x = 2 + 6/60 = 2.1. A tween that
// began at From, or waited for the next frame, would fail the first check.
TEST_F(UtilitiesTween, LinearPositionStartsOneFrameInAndLandsExactlyOnTheDestination) {
    struct Case {
        bool isLocal;
        bool hide;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.isLocal ? "local" : "world") + (c.hide ? ", hide" : ""));
        // A parent offset makes local and world differ.
        auto* parent = SceneObject::create("Parent");
        parent->transform().setPosition({10, 0, 0});
        auto* moved = SceneObject::create("Moved", &parent->transform());
        Transform& t = moved->transform();
        // Reads back in the space the tween was asked to write. With the parent at x = 10, a write
        // to the wrong space is off by 10 and cannot pass by chance.
        auto read = [&] { return c.isLocal ? t.localPosition() : t.position(); };

        Utilities::LerpPos3DCurve(runner, &t, From, To, 1.0f, c.hide, nullptr, c.isLocal);
        EXPECT_TRUE(near3(read(), From + (To - From) * (1.0f / 60))) << "first write is one frame in";

        // The starting call has already written once, so entry 0 is taken before any frame is
        // played. Both lists grow together, which lets the loop below compare position and active
        // state at the same index.
        std::vector<Vector3> written{read()};
        std::vector<bool> active{moved->activeSelf()};
        // The limit of 200 keeps a tween that never ends from hanging the test; the size checks
        // below then fail it.
        while (running() > 0 && written.size() < 200) {
            frame();
            if (running() == 0) break;  // the frame that only saw T > I
            written.push_back(read());
            active.push_back(moved->activeSelf());
        }
        // Sixty steps of 1/60 s add up to one second only to within rounding, so one extra write
        // is accepted.
        ASSERT_GE(written.size(), 60u);
        ASSERT_LE(written.size(), 61u);
        EXPECT_EQ(written.back(), To) << "the last step writes the destination exactly";
        // Every step must move forward until To first appears. The check stops there because a
        // further write of To would be equal, not greater.
        for (std::size_t i = 1; i < written.size(); ++i) {
            if (written[i] == To) break;
            EXPECT_GT(written[i].x, written[i - 1].x) << "step " << i;
        }
        // Hidden on the step that writes the destination, not a frame later.
        for (std::size_t i = 0; i < written.size(); ++i)
            EXPECT_EQ(active[i], !c.hide || written[i] != To) << "step " << i;
        runToEnd();
    }
}

// A linear curve from 0 to 1 reaches its end when the sample time reaches 1. For I = 0.5 that is T
// = 0.25 / 1.5 = 1/6 s, for I = 1 it is 0.5 s and for I = 2 it is 4/3 s. From then on each step
// writes To again, while the routine runs on to T = I.
TEST_F(UtilitiesTween, CurvedPositionArrivesEarlyAndHoldsUntilTheDurationIsOver) {
    // The curve is sampled at T (I + 1) / I^2, so it runs out at T = I^2 / (I + 1).
    const AnimationCurve rise = AnimationCurve::linear(0, 0, 1, 1);
    struct Case {
        float duration;
        float arrival;
    };
    for (Case c : {Case{1.0f, 0.5f}, Case{0.5f, 1.0f / 6}, Case{2.0f, 4.0f / 3}}) {
        SCOPED_TRACE("duration " + std::to_string(c.duration));
        Transform& t = SceneObject::create("Moved")->transform();
        Utilities::LerpPos3DCurve(runner, &t, From, To, c.duration, false, &rise, false);
        // Counts from 1 because the first step was taken inside the call, which makes T equal to
        // steps / 60 whenever the position is read.
        int steps = 1;
        int arrivedAt = -1;
        while (running() > 0 && steps < 1000) {
            if (arrivedAt < 0 && t.position() == To) arrivedAt = steps;
            if (arrivedAt >= 0) {
                EXPECT_EQ(t.position(), To) << "holds at step " << steps;
            }
            frame();
            ++steps;
        }
        // The three cases give steps 10, 30 and 80. One step either way is allowed for rounding in
        // the summed T.
        const int expectedArrival = static_cast<int>(std::lround(c.arrival * 60));
        EXPECT_NEAR(arrivedAt, expectedArrival, 1);
        // The count includes the frame on which the routine ends without writing, so it comes out
        // slightly above duration * 60.
        EXPECT_NEAR(steps, c.duration * 60, 2) << "still runs for the whole duration";
    }
}

TEST_F(UtilitiesTween, CurvedPositionAtAQuarterSecondIsHalfWay) {
    const AnimationCurve rise = AnimationCurve::linear(0, 0, 1, 1);
    Transform& t = target->transform();
    Utilities::LerpPos3DCurve(runner, &t, From, To, 1.0f, false, &rise, false);
    frames(14);  // 15 steps: T = 0.25
    EXPECT_NEAR(fractionX(t.position()), 0.5f, 0.01f);
}

// The end position comes from the curve's last value, not from To: with 0.5 the object rests at
// (5, 2, 0). Callers who need the exact destination must pass a curve that ends at 1.
TEST_F(UtilitiesTween, ACurveThatStopsShortLeavesTheObjectShort) {
    // Beyond its last key the curve keeps its last value; the tween goes no further.
    const AnimationCurve halfway = AnimationCurve::linear(0, 0, 1, 0.5f);
    Transform& t = target->transform();
    Utilities::LerpPos3DCurve(runner, &t, From, To, 1.0f, true, &halfway, false);
    runToEnd();
    EXPECT_TRUE(near3(t.position(), From + (To - From) * 0.5f));
    EXPECT_FALSE(target->activeSelf()) << "hide goes by time, not by arrival";
}

TEST_F(UtilitiesTween, ZeroDurationScaleCompletesInsideTheCallWithoutWriting) {
    Transform& t = target->transform();
    t.setLocalScale({3, 3, 3});
    // Taken after the setup write above, so that only a write made by the tween can change it.
    const auto before = t.version();
    int completed = 0;
    // The zero-length scale tween differs from the other zero-length ones: it writes neither start
    // nor destination, yet still reports completion. A caller that needs the final scale has to
    // set it.
    Utilities::LerpScale3D(runner, &t, {5, 5, 5}, {2, 2, 2}, 0.0f, false, nullptr, [&] { ++completed; });
    EXPECT_EQ(completed, 1) << "onComplete runs inside the starting call";
    EXPECT_EQ(t.version(), before) << "no scale write";
    EXPECT_EQ(running(), 1u);
    frame();
    EXPECT_EQ(running(), 0u) << "ends one frame later";
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(t.localScale(), Vector3(3, 3, 3));
}

// Unlike 1/60, both 1/64 and 1/8 are exact in binary, so the number of writes can be checked
// without a tolerance: 8 * 1/64 = 1/8.
TEST_F(UtilitiesTween, ScaleCompletesOneFrameAfterItsLastWrite) {
    // 1/64 s frames and a 1/8 s tween keep T exact: eight writes, T < I strictly.
    playAt(1.0 / 64);
    Transform& t = target->transform();
    struct Step {
        bool wrote;
        int completed;
        bool active;
    };
    std::vector<Step> steps;
    int completed = 0;
    auto before = t.version();
    Utilities::LerpScale3D(runner, &t, {1, 1, 1}, {3, 5, 7}, 0.125f, true, nullptr, [&] { ++completed; });
    // Entry 0 records the starting call itself and each later entry records one frame. A changed
    // version is what marks a step as a write, so before is renewed ahead of every frame.
    steps.push_back({t.version() != before, completed, target->activeSelf()});
    while (running() > 0 && steps.size() < 50) {
        before = t.version();
        frame(1.0 / 64);
        steps.push_back({t.version() != before, completed, target->activeSelf()});
    }
    // Entries 0 to 7 are the writes, entry 8 is the frame that calls onComplete and entry 9 the
    // one on which the routine is gone. Hiding belongs to entry 7, so the object is already
    // inactive when onComplete runs.
    ASSERT_EQ(steps.size(), 10u) << "8 writes, the completion frame, the ending frame";
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(steps[i].wrote) << i;
        EXPECT_EQ(steps[i].completed, 0) << i;
    }
    EXPECT_EQ(t.localScale(), Vector3(3, 5, 7));
    EXPECT_FALSE(steps[7].active) << "hidden on the last write";
    EXPECT_TRUE(steps[6].active);
    EXPECT_FALSE(steps[8].wrote);
    EXPECT_EQ(steps[8].completed, 1) << "the frame after the last write";
    EXPECT_EQ(steps[9].completed, 1);
}

TEST_F(UtilitiesTween, ScaleSamplesItsCurveAtLinearProgress) {
    // Unlike the position tween, a quarter of the time is a quarter of the curve.
    const AnimationCurve rise = AnimationCurve::linear(0, 0, 1, 1);
    Transform& t = target->transform();
    Utilities::LerpScale3D(runner, &t, {0, 0, 0}, {4, 4, 4}, 1.0f, false, &rise, nullptr);
    frames(14);
    // The curve gives 0.25 at T = 0.25, and 0.25 * 4 = 1. With the position tween's sampling the
    // scale would be 2 here.
    EXPECT_NEAR(t.localScale().x, 1.0f, 0.01f);
    runToEnd();
    EXPECT_EQ(t.localScale(), Vector3(4, 4, 4));
}

TEST_F(UtilitiesTween, ZeroDurationTweensWriteTheDestinationOnceInsideTheCall) {
    Transform& t = target->transform();
    auto* camera = target->addComponent<OffsetRecorder>();
    const Quaternion turned = Quaternion::euler(0, 90, 0);
    const Color fogTo{0.2f, 0.4f, 0.6f, 0.8f};
    // One row for each tween: start runs it, atDestination looks at the value before any frame,
    // scribble replaces that value, and scribbled tells whether the replacement survived the next
    // frame.
    struct Case {
        const char* name;
        std::function<void()> start;
        std::function<bool()> atDestination;
        std::function<void()> scribble;  // overwrite, to catch a second write
        std::function<bool()> scribbled;
    };
    const Case cases[] = {
        {"position", [&] { Utilities::LerpPos3DCurve(runner, &t, From, To, 0, false, nullptr, false); },
         [&] { return t.position() == To; }, [&] { t.setPosition({}); },
         [&] { return t.position() == Vector3{}; }},
        {"local position", [&] { Utilities::LerpPos3DCurve(runner, &t, From, To, 0, false, nullptr, true); },
         [&] { return t.localPosition() == To; }, [&] { t.setLocalPosition({}); },
         [&] { return t.localPosition() == Vector3{}; }},
        {"rotation", [&] { Utilities::LerpRot3D(runner, &t, Quaternion::identity(), turned, 0, false); },
         [&] { return bool(sameRotation(t.rotation(), turned)); },
         [&] { t.setRotation(Quaternion::identity()); },
         [&] { return t.rotation() == Quaternion::identity(); }},
        {"camera offset", [&] { Utilities::LerpPos3DSimple(runner, target, From, To, 0); },
         [&] { return camera->last == To; }, [&] { camera->last = {}; },
         [&] { return camera->last == Vector3{}; }},
        {"fog colour", [&] { Utilities::LerpColor(runner, Color::black(), fogTo, 0, true, nullptr); },
         [&] { return RenderSettings::fogColor() == fogTo; }, [&] { RenderSettings::setFogColor({}); },
         [&] { return RenderSettings::fogColor() == Color{}; }},
        {"fog start", [&] { Utilities::LerpFog(runner, 10, 20, 0, false); },
         [&] { return RenderSettings::fogStartDistance() == 20; },
         [&] { RenderSettings::setFogStartDistance(-1); },
         [&] { return RenderSettings::fogStartDistance() == -1; }},
        {"fog end", [&] { Utilities::LerpFog(runner, 10, 20, 0, true); },
         [&] { return RenderSettings::fogEndDistance() == 20; },
         [&] { RenderSettings::setFogEndDistance(-1); },
         [&] { return RenderSettings::fogEndDistance() == -1; }},
    };
    // The rows share one runner and one target, so each tween must be gone before the next row
    // starts; otherwise the check for exactly one running routine would fail in the following row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        EXPECT_TRUE(c.atDestination());
        EXPECT_EQ(running(), 1u);
        // Overwriting is needed because a second write of the same destination would otherwise
        // look just like no write.
        c.scribble();
        frame();
        EXPECT_TRUE(c.scribbled()) << "written once only";
        EXPECT_EQ(running(), 0u) << "ends on the next frame";
    }
}

TEST_F(UtilitiesTween, ZeroDurationInAPausedFrameStillLandsOnTheDestination) {
    // T stays 0 while paused; a zero-length tween must not divide its way to NaN.
    Time::setTimeScale(0);
    // Plays a frame under the zero scale first, so that the step the tween takes inside the call
    // already has a delta of 0.
    playAt(1.0 / 60);
    Transform& t = target->transform();
    Utilities::LerpPos3DCurve(runner, &t, From, To, 0, false, nullptr, false);
    EXPECT_EQ(t.position(), To);
    const AnimationCurve rise = AnimationCurve::linear(0, 0, 1, 1);
    // The curved form is the risky one: with T = 0 and I = 0 its sample time T (I + 1) / I^2 is 0
    // / 0, which is NaN in floating point and would spread into the rotation.
    Utilities::LerpRot3DCurve(runner, &t, Quaternion::identity(), Quaternion::euler(0, 90, 0), 0, &rise,
                              false);
    EXPECT_TRUE(sameRotation(t.rotation(), Quaternion::euler(0, 90, 0)));
}

// Tweens run on scaled time. At scale 0.5 a 1/60 s frame adds 1/120 s to T, so a 1 s tween needs
// 120 frames; at 0.25 it needs 240.
TEST_F(UtilitiesTween, TimeScaleStretchesAndZeroFreezes) {
    struct Case {
        float scale;
        int frames;
    };
    for (Case c : {Case{1, 60}, Case{0.5f, 120}, Case{0.25f, 240}}) {
        SCOPED_TRACE("time scale " + std::to_string(c.scale));
        Time::setTimeScale(c.scale);
        // The scale is set first and then a frame is played, so the first step already uses the
        // scaled delta and not the one left from the previous case.
        playAt(1.0 / 60);
        Transform& t = SceneObject::create("Moved")->transform();
        Utilities::LerpPos3DCurve(runner, &t, From, To, 1.0f, false, nullptr, false);
        EXPECT_NEAR(runToEnd(), c.frames, 2);
        EXPECT_EQ(t.position(), To);
    }

    Time::setTimeScale(1);
    Transform& t = target->transform();
    Utilities::LerpPos3DCurve(runner, &t, From, To, 1.0f, false, nullptr, false);
    frames(10);
    const Vector3 held = t.position();
    // A frozen tween still takes its step each frame, but T does not grow, so it keeps its place
    // and its routine stays counted.
    Time::setTimeScale(0);
    frames(100);
    EXPECT_EQ(t.position(), held);
    EXPECT_EQ(running(), 1u);
    Time::setTimeScale(1);
    // About 10 of the 60 steps were used before the freeze, which leaves about 50. The 100 frozen
    // frames must not count towards them.
    EXPECT_NEAR(runToEnd(), 50, 2) << "picks up where it stopped";
    EXPECT_EQ(t.position(), To);
}

// The routine belongs to the runner, so switching the runner off removes it at once, without a
// last write and without a jump to To. After 21 steps the object is left near x = 2 + 6 * 0.35 =
// 4.1, and switching the runner on again starts nothing.
TEST_F(UtilitiesTween, DeactivatingTheRunnerStopsTheTweenWhereItIs) {
    Transform& t = target->transform();
    Utilities::LerpPos3DCurve(runner, &t, From, To, 1.0f, false, nullptr, false);
    frames(20);
    const Vector3 held = t.position();
    runnerObject->setActive(false);
    EXPECT_EQ(running(), 0u);
    runnerObject->setActive(true);
    frames(100);
    EXPECT_EQ(t.position(), held) << "left at the last value written, never resumed";
}

// Only the runner's state decides whether a tween lives. The target is a separate object, and its
// transform keeps taking writes while it is inactive.
TEST_F(UtilitiesTween, DeactivatingTheTweenedObjectDoesNotStopIt) {
    Transform& t = target->transform();
    Utilities::LerpScale3D(runner, &t, {1, 1, 1}, {2, 2, 2}, 0.5f, false, nullptr, nullptr);
    frames(5);
    target->setActive(false);
    runToEnd();
    EXPECT_EQ(t.localScale(), Vector3(2, 2, 2));
}

TEST_F(UtilitiesTween, RotationWritesLocalOrWorldAndTurnsAtAnEvenRate) {
    for (bool isLocal : {false, true}) {
        SCOPED_TRACE(isLocal ? "local" : "world");
        auto* parent = SceneObject::create("Parent");
        // The parent is turned by 90 degrees, so a rotation written to the wrong space reads back
        // 90 degrees off.
        parent->transform().setRotation(Quaternion::euler(0, 90, 0));
        Transform& t = SceneObject::create("Turned", &parent->transform())->transform();
        auto read = [&] { return isLocal ? t.localRotation() : t.rotation(); };
        const Quaternion from = Quaternion::euler(0, 0, 0);
        const Quaternion to = Quaternion::euler(0, 120, 0);
        Utilities::LerpRot3D(runner, &t, from, to, 1.0f, isLocal);
        frames(29);  // T = 0.5
        // Half the time gives half of the 120 degrees. The angle stays under 180, so there is only
        // one short way round.
        EXPECT_NEAR(Quaternion::angle(from, read()), 60.0f, 0.5f);
        runToEnd();
        EXPECT_TRUE(sameRotation(read(), to));
    }
}

TEST_F(UtilitiesTween, CurvedRotationArrivesEarlyLikeThePositionTween) {
    const AnimationCurve rise = AnimationCurve::linear(0, 0, 1, 1);
    Transform& t = target->transform();
    const Quaternion to = Quaternion::euler(0, 120, 0);
    Utilities::LerpRot3DCurve(runner, &t, Quaternion::identity(), to, 1.0f, &rise, false);
    frames(14);  // T = 0.25, curve time 0.5
    // As in the position tween, T = 0.25 samples the curve at 0.5, which is 60 of the 120 degrees.
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), t.rotation()), 60.0f, 1.0f);
    // That makes 1 + 14 + 17 = 32 steps, so T is about 0.533 and the sample time about 1.07. The
    // curve holds its last value beyond its last key, so the turn is complete although the routine
    // is still running.
    frames(17);  // past T = 0.5
    EXPECT_TRUE(sameRotation(t.rotation(), to));
}

// The offset is turned about the origin and not moved along a line. Half way it is about (7.07, 0,
// -7.07), of length 10, while the line would pass through (5, 0, -5).
TEST_F(UtilitiesTween, CameraOffsetSwingsRoundAndKeepsItsLength) {
    auto* camera = target->addComponent<OffsetRecorder>();
    Utilities::LerpPos3DSimple(runner, target, {0, 0, -10}, {10, 0, 0}, 1.0f);
    frames(29);  // T = 0.5
    EXPECT_NEAR(camera->last.magnitude(), 10.0f, 1e-3f) << "a straight line would pass at 7.07";
    EXPECT_NEAR(Vector3::angle({0, 0, -10}, camera->last), 45.0f, 0.5f);
    runToEnd();
    EXPECT_EQ(camera->last, Vector3(10, 0, 0));
}

TEST_F(UtilitiesTween, CameraOffsetFindsTheCameraAtEveryStep) {
    auto* first = target->addComponent<OffsetRecorder>();
    Utilities::LerpPos3DSimple(runner, target, {0, 0, -10}, {0, 0, -4}, 1.0f);
    frames(9);
    // The count is copied out now because first must not be read once it has been destroyed.
    const int firstWrites = first->writes;
    engine::destroy(first);
    auto* second = target->addComponent<OffsetRecorder>();
    runToEnd();
    EXPECT_EQ(firstWrites, 10);
    // The first recorder took steps 1 to 10, so the remaining 50 of the 60 must reach the second
    // one. A target looked up once at the start would leave its count at 0.
    EXPECT_GE(second->writes, 50);
    EXPECT_EQ(second->last, Vector3(0, 0, -4));
}

// Without a component to write to, the tween gives up by the next frame instead of waiting out its
// second for one to appear.
TEST_F(UtilitiesTween, CameraOffsetWithoutACameraEndsQuietly) {
    Utilities::LerpPos3DSimple(runner, target, {0, 0, -10}, {0, 0, -4}, 1.0f);
    frame();
    EXPECT_EQ(running(), 0u);
}

TEST_F(UtilitiesTween, FogColourMovesAllFourChannelsAndOnlyWhenAskedTo) {
    const Color from{0, 0, 0, 0};
    const Color to{1, 0.5f, 0.25f, 1};
    Utilities::LerpColor(runner, from, to, 1.0f, true, target);
    frames(29);
    // Thirty steps give T = 0.5, so each channel, alpha included, is half of its value in to.
    EXPECT_TRUE(nearColor(RenderSettings::fogColor(), {0.5f, 0.25f, 0.125f, 0.5f}, 1e-3f));
    runToEnd();
    EXPECT_EQ(RenderSettings::fogColor(), to);

    // Red is neither end of the tween nor a mix of the two, so a single write to the fog would
    // change it.
    RenderSettings::setFogColor(Color::red());
    Utilities::LerpColor(runner, from, to, 0.5f, false, target);
    runToEnd();
    EXPECT_EQ(RenderSettings::fogColor(), Color::red());
}

TEST_F(UtilitiesTween, FogDistanceTweensTouchOnlyTheOneNamed) {
    for (bool isFogEnd : {false, true}) {
        SCOPED_TRACE(isFogEnd ? "end" : "start");
        // Both distances are set again on each pass, since the pass before leaves one of them at
        // 20.
        RenderSettings::setFogStartDistance(5);
        RenderSettings::setFogEndDistance(50);
        auto tweened = [&] {
            return isFogEnd ? RenderSettings::fogEndDistance() : RenderSettings::fogStartDistance();
        };
        auto other = [&] {
            return isFogEnd ? RenderSettings::fogStartDistance() : RenderSettings::fogEndDistance();
        };
        const float untouched = other();
        Utilities::LerpFog(runner, 100, 20, 1.0f, isFogEnd);
        frames(29);
        // Half way from 100 down to 20 is 60, which also shows that a tween may run downwards.
        EXPECT_NEAR(tweened(), 60.0f, 0.1f);
        runToEnd();
        EXPECT_EQ(tweened(), 20.0f);
        EXPECT_EQ(other(), untouched);
    }
}

// Zero durations are used on purpose: with a runner these calls would write, hide the target or
// call onComplete before returning, so a late check for the null runner would show at once.
TEST_F(UtilitiesTween, NoRunnerStartsNothingAndTouchesNothing) {
    Transform& t = target->transform();
    t.setLocalScale({3, 3, 3});
    const auto before = t.version();
    int completed = 0;
    RenderSettings::setFogEndDistance(50);
    Utilities::LerpPos3DCurve(nullptr, &t, From, To, 0, true, nullptr, false);
    Utilities::LerpRot3D(nullptr, &t, Quaternion::identity(), Quaternion::euler(0, 90, 0), 0, false);
    Utilities::LerpScale3D(nullptr, &t, {1, 1, 1}, {2, 2, 2}, 0, false, nullptr, [&] { ++completed; });
    Utilities::LerpFog(nullptr, 10, 20, 0, true);
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(t.version(), before);
    EXPECT_TRUE(target->activeSelf());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(RenderSettings::fogEndDistance(), 50.0f);
}

TEST_F(UtilitiesTween, TwoTweensOnOnePropertyBothKeepWriting) {
    // Nothing cancels the first: the later one wins each frame only because it steps later.
    Transform& t = target->transform();
    Utilities::LerpPos3DCurve(runner, &t, {0, 0, 0}, {10, 0, 0}, 1.0f, false, nullptr, false);
    frames(10);
    Utilities::LerpPos3DCurve(runner, &t, {0, 0, 0}, {-10, 0, 0}, 0.5f, false, nullptr, false);
    EXPECT_EQ(running(), 2u);
    // The second tween needs about 30 of these 40 frames. By then the first has taken 1 + 10 + 40
    // = 51 steps and is back in charge at about x = 8.5, so the object jumps from -10 to the first
    // tween's path.
    frames(40);
    EXPECT_EQ(running(), 1u);
    const float after = t.position().x;
    frame();
    EXPECT_GT(t.position().x, after) << "the first is still writing on its own";
    runToEnd();
    EXPECT_EQ(t.position(), Vector3(10, 0, 0));
}
