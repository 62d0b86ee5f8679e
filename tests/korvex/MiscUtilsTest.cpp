/*
 * Tests a set of helpers: delayed, conditional and repeating actions, moves, child lookup and
 * small conversions. The first four kinds run as routines on a runner object from the fixture; a
 * test starts one, steps frames by hand at 60 a second and uses running() to see whether it has
 * ended. Deactivating the runner ends its routines for good. The child and conversion tests need
 * no runner, and the child tests reset the engine themselves before and after, because they build
 * scene objects without a fixture.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/UiGroup.h"
#include "korvex/MiscUtils.h"
#include "korvex/RunnerFixture.h"

using engine::Behaviour;
using engine::RoutineScheduler;
using engine::SceneObject;
using engine::Time;
using engine::Transform;
using engine::Vector3;
using KorvexUtils::MiscUtils;

namespace {

class MiscUtilsRoutines : public RunnerFixture {};

// An empty subclass of Behaviour, used to see how the typed child lookup treats a derived type.
class Marker : public Behaviour {};

}  // namespace

TEST_F(MiscUtilsRoutines, DelayOfZeroOrLessRunsOnTheNextFrame) {
    for (float delay : {0.0f, -1.0f}) {
        SCOPED_TRACE("delay " + std::to_string(delay));
        int runs = 0;
        EXPECT_TRUE(MiscUtils::DoWithDelay(
            runner, [&] { ++runs; }, delay));
        EXPECT_EQ(runs, 0) << "never inside the call";
        frame();
        EXPECT_EQ(runs, 1);
        // The extra frames show that the action does not repeat, and the last check that its
        // routine is gone.
        frames(10);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(running(), 0u);
    }
}

TEST_F(MiscUtilsRoutines, DelayCountsScaledTime) {
    struct Case {
        float timeScale;
        int frames;  // the first frame at which two seconds of game time have passed
    };
    // Two game seconds take 120 frames at normal speed and 240 at half speed. Checking one frame
    // earlier as well pins the exact frame.
    for (Case c : {Case{1, 120}, Case{0.5f, 240}}) {
        SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
        Time::setTimeScale(c.timeScale);
        int runs = 0;
        MiscUtils::DoWithDelay(
            runner, [&] { ++runs; }, 2.0f);
        frames(c.frames - 1);
        EXPECT_EQ(runs, 0);
        frame();
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(MiscUtilsRoutines, StoppedOrDeactivatedDelaysNeverRun) {
    int runs = 0;
    const engine::RoutineHandle handle = MiscUtils::DoWithDelay(
        runner, [&] { ++runs; }, 0.5f);
    // The first delay is ended through its handle, the second further down by switching its runner
    // off.
    RoutineScheduler::current().stop(handle);
    MiscUtils::DoWithDelay(
        runner, [&] { ++runs; }, 0.5f);
    // Ten frames are a sixth of a second, so the 0.5 s delay is still waiting when the runner goes
    // inactive. The 60 frames after that would be enough for it to run if reactivation resumed it.
    frames(10);
    runnerObject->setActive(false);
    runnerObject->setActive(true);
    frames(60);
    EXPECT_EQ(runs, 0);
}

TEST_F(MiscUtilsRoutines, WhenDoneRunsOnceOnTheFirstTrueTest) {
    bool ready = false;
    int tests = 0;
    int runs = 0;
    MiscUtils::DoWhenDone(
        runner, [&] { ++runs; },
        [&] {
            ++tests;
            return ready;
        });
    frames(5);
    EXPECT_EQ(runs, 0);
    // Five and not six, so the condition is not tested inside the DoWhenDone call itself.
    EXPECT_EQ(tests, 5) << "tested once a frame";
    ready = true;
    frame();
    EXPECT_EQ(runs, 1);
    frames(5);
    EXPECT_EQ(runs, 1);
    // Five false tests and one true one; after the action has run, the condition is left alone.
    EXPECT_EQ(tests, 6);
}

TEST_F(MiscUtilsRoutines, RepeatingRunsAtOnceThenEveryDelayUntilItsRunnerStops) {
    std::vector<double> at;
    const double t0 = Time::timeAsDouble();
    MiscUtils::DoRepeating(
        runner, [&] { at.push_back(Time::timeAsDouble() - t0); }, 1.0f);
    ASSERT_EQ(at.size(), 1u) << "the first run is inside the call";
    frames(210);  // 3.5 s
    // Runs are due at 0, 1, 2 and 3 s. Stopping at 3.5 s keeps the count clear of the edges, where
    // a run may come one frame late.
    ASSERT_EQ(at.size(), 4u);
    for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], double(i), 1.0 / 60 + 1e-9) << i;
    runnerObject->setActive(false);
    frames(120);
    EXPECT_EQ(at.size(), 4u);
}

TEST_F(MiscUtilsRoutines, RepeatingWithNoDelayRunsOncePerFrame) {
    int runs = 0;
    MiscUtils::DoRepeating(
        runner, [&] { ++runs; }, 0);
    EXPECT_EQ(runs, 1);
    // One run inside the call and one in each of these frames make four.
    frames(3);
    EXPECT_EQ(runs, 4);
}

TEST_F(MiscUtilsRoutines, CallersMistakesCostOnlyTheirOwnAction) {
    // An empty action or condition, or no runner, must not bring the game down.
    int runs = 0;
    auto counted = [&] { ++runs; };
    Transform& t = SceneObject::create("Mover")->transform();
    struct Case {
        const char* name;
        std::function<engine::RoutineHandle()> start;
        // Whether a valid handle is expected. A missing action or condition still starts a
        // routine, while a missing runner gives an empty handle.
        bool starts;
    };
    const Case cases[] = {
        {"delay without an action", [&] { return MiscUtils::DoWithDelay(runner, nullptr, 0.1f); }, true},
        {"condition without an action",
         [&] { return MiscUtils::DoWhenDone(runner, nullptr, [] { return true; }); }, true},
        {"repeat without an action", [&] { return MiscUtils::DoRepeating(runner, nullptr, 0); }, true},
        {"action without a condition", [&] { return MiscUtils::DoWhenDone(runner, counted, nullptr); }, true},
        {"delay without a runner", [&] { return MiscUtils::DoWithDelay(nullptr, counted, 0); }, false},
        {"condition without a runner",
         [&] { return MiscUtils::DoWhenDone(nullptr, counted, [] { return true; }); }, false},
        {"repeat without a runner", [&] { return MiscUtils::DoRepeating(nullptr, counted, 0); }, false},
        {"move without a runner",
         [&] {
             MiscUtils::MoveTo(nullptr, &t, {5, 0, 0}, 1, true);
             // This handle is made here and does not come from MoveTo, so what really tests this
             // case is the unmoved position after the loop.
             return engine::RoutineHandle{};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::RoutineHandle h = c.start();
        EXPECT_EQ(bool(h), c.starts);
        frames(20);
        EXPECT_EQ(runs, 0);
        // Ends what the case may have left behind, such as the repeat with no delay, so that it
        // cannot run on into the next case.
        RoutineScheduler::current().stop(h);
    }
    EXPECT_EQ(t.localPosition(), Vector3(0, 0, 0));
    EXPECT_TRUE(MiscUtils::GetChildren(nullptr).empty());
    // A null parent counts as one without children, so the result holds an empty list even for
    // Marker, a type that is refused once there are children.
    EXPECT_EQ(MiscUtils::GetChildren<Marker>(nullptr)->size(), 0u);
}

TEST_F(MiscUtilsRoutines, LocalMoveStopsWhenXIsCloseEnough) {
    Transform& t = SceneObject::create("Mover")->transform();
    MiscUtils::MoveTo(runner, &t, {1, 5, 0}, 1.0f, true);
    int n = 0;
    // The limit of 1000 frames turns a move that never ends into a failed check instead of a hang.
    while (running() > 0 && n < 1000) {
        frame();
        ++n;
    }
    ASSERT_EQ(running(), 0u);
    EXPECT_LE(std::fabs(t.localPosition().x - 1), 0.01f);
    // y travels five times as far as x, so stopping with x up to 0.01 short can leave y up to 0.05
    // short, which gives 4.95.
    EXPECT_GE(t.localPosition().y, 4.95f) << "ends on x alone, possibly short";
    EXPECT_LE(t.localPosition().y, 5.0f);
    // The path is the square root of 26, about 5.1 units, so about 306 frames. Stopping early on x
    // saves up to 0.05 units, or three frames.
    EXPECT_NEAR(n, Vector3(1, 5, 0).magnitude() * 60, 3) << "at one unit a second";
}

TEST_F(MiscUtilsRoutines, MovesThatOnlyChangeYOrZNeverStart) {
    for (bool isLocal : {true, false}) {
        SCOPED_TRACE(isLocal ? "local" : "world");
        Transform& t = SceneObject::create("Mover")->transform();
        // The version is compared as well as the routine count, to catch a write to the transform
        // made inside the call.
        const auto before = t.version();
        MiscUtils::MoveTo(runner, &t, {0, 5, 0}, 1.0f, isLocal);
        // 0.005 is within the 0.01 allowed on x, so this counts as arrived although z is 3 units
        // away.
        MiscUtils::MoveTo(runner, &t, {0.005f, 0, -3}, 1.0f, isLocal);
        EXPECT_EQ(running(), 0u);
        EXPECT_EQ(t.version(), before);
    }
}

TEST_F(MiscUtilsRoutines, LocalMoveIsInTheParentsSpace) {
    auto* parent = SceneObject::create("Parent");
    // With the parent at 100, a move to 2 in world space would leave the local x at -98, so the
    // two spaces cannot be confused.
    parent->transform().setPosition({100, 0, 0});
    Transform& t = SceneObject::create("Mover", &parent->transform())->transform();
    MiscUtils::MoveTo(runner, &t, {2, 0, 0}, 4.0f, true);
    // Two units at four a second take about 30 frames; the rest is margin.
    frames(60);
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(t.localPosition(), Vector3(2, 0, 0)) << "lands exactly when within one step";
}

TEST_F(MiscUtilsRoutines, WorldSpringApproachesWithoutOvershoot) {
    auto* parent = SceneObject::create("Parent");
    parent->transform().setPosition({-3, 0, 0});
    Transform& t = SceneObject::create("Mover", &parent->transform())->transform();
    // World 0 is local 3 under this parent, so a spring that mixed the two spaces would be off by
    // three units.
    t.setPosition({0, 0, 0});
    MiscUtils::MoveTo(runner, &t, {10, 0, 0}, 0.5f, false);
    float last = 0;
    int n = 0;
    while (running() > 0 && n < 1000) {
        frame();
        ++n;
        const float x = t.position().x;
        // x may neither fall back nor pass 10 in any frame; this is stricter than checking the end
        // position.
        EXPECT_GE(x, last) << "frame " << n;
        EXPECT_LE(x, 10.0f) << "frame " << n;
        last = x;
    }
    ASSERT_EQ(running(), 0u);
    EXPECT_LE(std::fabs(t.position().x - 10), 0.01f);
    // A spring with a 0.5 s smoothing time gets within 0.01 of 10 units in a few seconds.
    EXPECT_GT(n, 60);
    EXPECT_LT(n, 300);
}

TEST_F(MiscUtilsRoutines, WorldSpringStepMatchesTheClosedForm) {
    // First step from rest: x = w dt, e = 1 / (1 + x + 0.48 x^2 + 0.235 x^3),
    // t = w c dt, new = dest + (c + t) e.
    Transform& t = SceneObject::create("Mover")->transform();
    // No frame is run before the check, because the first step is taken inside this call.
    MiscUtils::MoveTo(runner, &t, {10, 0, 0}, 0.5f, false);
    const float dt = 1.0f / 60, w = 2.0f / 0.5f, x = w * dt;
    // Here x is 0.0667 and e about 0.9356, so the first step goes from 0 to about 0.02.
    const float e = 1.0f / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    // The start minus the target, 0 - 10.
    const float c = -10;
    EXPECT_NEAR(t.position().x, 10 + (c + w * c * dt) * e, 1e-4f);
}

TEST_F(MiscUtilsRoutines, WorldSpringStepThatWouldPassTheTargetLandsOnIt) {
    Transform& t = SceneObject::create("Mover")->transform();
    MiscUtils::MoveTo(runner, &t, {10, 0, 0}, 0.5f, false);
    frames(10);  // well under way, moving fast
    // The spring keeps its speed when the object is moved from outside. It is above 10 units a
    // second by now, or more than 0.16 a frame, with only 0.1 left to go, so the next step would
    // pass the target and must be cut to land on it.
    t.setPosition({9.9f, 0, 0});
    frame();
    EXPECT_EQ(t.position(), Vector3(10, 0, 0));
    // One more frame lets the routine find that it has arrived and end.
    frame();
    EXPECT_EQ(running(), 0u);
}

TEST_F(MiscUtilsRoutines, WorldSpringWithATinySmoothingTimeStaysFinite) {
    // Smoothing times below 0.0001 are raised to it.
    Transform& t = SceneObject::create("Mover")->transform();
    // The spring's rate is 2 divided by the smoothing time, so 0 would make it infinite. Raised to
    // 0.0001 the rate is 20000, and the move is over within a few frames.
    MiscUtils::MoveTo(runner, &t, {10, 2, 0}, 0.0f, false);
    EXPECT_TRUE(std::isfinite(t.position().x));
    EXPECT_LE(t.position().x, 10.0f);
    frames(5);
    EXPECT_EQ(running(), 0u);
}

TEST_F(MiscUtilsRoutines, MovesPauseWithTheGame) {
    Transform& t = SceneObject::create("Mover")->transform();
    MiscUtils::MoveTo(runner, &t, {10, 0, 0}, 0.5f, false);
    frames(5);
    const Vector3 held = t.position();
    // A time scale of 0 holds the move without ending it: the position stays and the routine is
    // still there to go on.
    Time::setTimeScale(0);
    frames(30);
    EXPECT_EQ(t.position(), held);
    EXPECT_EQ(running(), 1u);
}

TEST(MiscUtilsChildren, ChildTransformsInChildOrder) {
    engine::Engine::instance().reset();
    auto* parent = SceneObject::create("Parent");
    auto* a = SceneObject::create("A", &parent->transform());
    auto* b = SceneObject::create("B", &parent->transform());
    // B was created last but is moved to the front, so the expected order B, A shows that sibling
    // order counts and not creation order.
    b->transform().setSiblingIndex(0);
    EXPECT_EQ(MiscUtils::GetChildren(&parent->transform()),
              (std::vector<Transform*>{&b->transform(), &a->transform()}));
    EXPECT_TRUE(MiscUtils::GetChildren(&a->transform()).empty());
    engine::Engine::instance().reset();
}

TEST(MiscUtilsChildren, TypedChildrenFollowTheExactTypeRules) {
    engine::Engine::instance().reset();
    auto* parent = SceneObject::create("Parent");
    auto* plain = SceneObject::create("Plain", &parent->transform());
    auto* marked = SceneObject::create("Marked", &parent->transform());
    auto* first = marked->addComponent<Marker>();
    // A second marker on the same object: the lookup must give one entry per child, and that is
    // the first component.
    marked->addComponent<Marker>();
    Transform* p = &parent->transform();

    const auto objects = MiscUtils::GetChildren<SceneObject>(p);
    ASSERT_TRUE(objects.has_value());
    EXPECT_EQ(*objects, (std::vector<SceneObject*>{plain, marked}));

    const auto transforms = MiscUtils::GetChildren<Transform>(p);
    ASSERT_TRUE(transforms.has_value());
    EXPECT_EQ(*transforms, (std::vector<Transform*>{&plain->transform(), &marked->transform()}));

    // Asking for the base type finds the derived Marker. The null entry keeps the list in step
    // with the children, so callers have to check each entry.
    const auto behaviours = MiscUtils::GetChildren<Behaviour>(p);
    ASSERT_TRUE(behaviours.has_value());
    EXPECT_EQ(*behaviours, (std::vector<Behaviour*>{nullptr, first})) << "a child without one gives null";

    // Close relatives of the three types do not count.
    EXPECT_FALSE(MiscUtils::GetChildren<Marker>(p).has_value());
    EXPECT_FALSE(MiscUtils::GetChildren<engine::RectTransform>(p).has_value());
    EXPECT_FALSE(MiscUtils::GetChildren<engine::Component>(p).has_value());
    EXPECT_FALSE(MiscUtils::GetChildren<engine::UiGroup>(p).has_value());

    // No children: an empty array whatever the type.
    Transform* leaf = &plain->transform();
    EXPECT_EQ(MiscUtils::GetChildren<Marker>(leaf),
              std::optional<std::vector<Marker*>>(std::vector<Marker*>{}));
    EXPECT_EQ(MiscUtils::GetChildren<SceneObject>(leaf)->size(), 0u);
    EXPECT_EQ(MiscUtils::GetChildren<Behaviour>(leaf)->size(), 0u);
    engine::Engine::instance().reset();
}

TEST(MiscUtilsConversions, ArrayToListKeepsOrder) {
    const int plain[] = {3, 1, 2};
    EXPECT_EQ(MiscUtils::ArrayToList(plain), (std::vector<int>{3, 1, 2}));
    const std::array<std::string, 2> words = {"b", "a"};
    EXPECT_EQ(MiscUtils::ArrayToList(words), (std::vector<std::string>{"b", "a"}));
    const std::vector<float> empty;
    EXPECT_TRUE(MiscUtils::ArrayToList(empty).empty());
}

TEST(MiscUtilsConversions, PositionsInCircle) {
    struct Case {
        int count;
        Vector3 center;
        float radius;
        std::vector<Vector3> expected;
    };
    // Points start on +x and go counterclockwise in equal steps: four points sit at 0, 90, 180 and
    // 270 degrees, and two points around x = 1 with radius 2 lie at 3 and -1. A radius of 0
    // repeats the centre, and a count of 0 or less gives no points.
    const Case cases[] = {
        {4, {0, 0, 0}, 1, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}},
        {2, {1, 2, 3}, 2, {{3, 2, 3}, {-1, 2, 3}}},
        {1, {5, 5, 5}, 3, {{8, 5, 5}}},
        {3, {0, 0, 0}, 0, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {0, {1, 1, 1}, 1, {}},
        {-2, {1, 1, 1}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        const auto points = MiscUtils::GetPositionsInCircle(c.count, c.center, c.radius);
        ASSERT_EQ(points.size(), c.expected.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.expected[i].x, 1e-5f) << i;
            EXPECT_NEAR(points[i].y, c.expected[i].y, 1e-5f) << i;
            EXPECT_EQ(points[i].z, c.expected[i].z) << "z is the centre's";
        }
    }
    // Compared exactly and not within a tolerance, since the first angle is 0.
    EXPECT_EQ(MiscUtils::GetPositionsInCircle(4, {}, 1)[0], Vector3(1, 0, 0)) << "starts exactly on +x";
}

TEST(MiscUtilsConversions, ValueToVolume) {
    struct Case {
        float value, maxVolume, expected;
    };
    // The rows follow log10(value) * (maxVolume + 80) / 4 + maxVolume, with the value held between
    // 0.0001 and 1. For 0.1 and -20 that is -1 * 60 / 4 - 20 = -35, and the smallest value gives
    // -80 whatever the maximum.
    const Case cases[] = {
        {0.1f, 0, -20},  {0, 0, -80},       {2, 0, 0},           {1, 0, 0},
        {0.01f, 0, -40}, {-5, 0, -80},      {0.0001f, 0, -80},   {0.00001f, 0, -80},
        {1, -10, -10},   {0.0001f, 6, -80}, {0.5f, 0, -6.0206f}, {0.1f, -20, -35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + ", " + std::to_string(c.maxVolume));
        EXPECT_NEAR(MiscUtils::ValueToVolume(c.value, c.maxVolume), c.expected, 1e-3f);
    }
}

TEST(MiscUtilsConversions, CharToByte) {
    struct Case {
        char character;
        int expected;
    };
    // The result is the upper-case code minus 64, wrapped to a byte: 'a' becomes 'A', 65 - 64 = 1,
    // and '0' is 48 - 64 = -16, which wraps to 240.
    const Case cases[] = {
        {'a', 1},  {'A', 1},   {'b', 2},   {'z', 26},   {'Z', 26}, {'@', 0},
        {'[', 27}, {'0', 240}, {' ', 224}, {'\0', 192}, {'{', 59},  // no upper case, just wraps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.character + "'");
        EXPECT_EQ(MiscUtils::CharToByte(c.character), c.expected);
    }
    // The character is negative where char is signed, but as a byte it still gives 233 - 64 = 169.
    EXPECT_EQ(MiscUtils::CharToByte(static_cast<char>(0xE9)), 0xE9 - 64) << "only ASCII letters fold";
}

TEST(MiscUtilsConversions, StringToByteUsesTheFirstCharacter) {
    // Empty and null strings give 0, the same as "@", so a result of 0 does not tell them apart.
    EXPECT_EQ(MiscUtils::CharToByte(""), 0);
    EXPECT_EQ(MiscUtils::CharToByte(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(MiscUtils::CharToByte("b"), 2);
    EXPECT_EQ(MiscUtils::CharToByte("Bob"), 2);
    EXPECT_EQ(MiscUtils::CharToByte(std::string("zebra")), 26);
    EXPECT_EQ(MiscUtils::CharToByte(std::string_view("@")), 0);
}

TEST(MiscUtilsConversions, ByteToChar) {
    struct Case {
        int index;
        char32_t expected;
    };
    // The character is the index plus 64, so 255 gives 319, which needs a type wider than char. 0
    // is the exception: it gives the null character and not '@'.
    const Case cases[] = {{1, U'A'}, {3, U'C'}, {26, U'Z'}, {0, U'\0'}, {27, U'['}, {255, char32_t(319)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(MiscUtils::ByteToChar(static_cast<std::uint8_t>(c.index)), c.expected);
    }
}

TEST(MiscUtilsConversions, UppercaseLettersRoundTrip) {
    ASSERT_EQ(MiscUtils::uppercaseLetters.size(), 26u);
    EXPECT_EQ(MiscUtils::uppercaseLetters.front(), "A");
    EXPECT_EQ(MiscUtils::uppercaseLetters.back(), "Z");
    for (std::size_t i = 0; i < 26; ++i) {
        const std::string_view letter = MiscUtils::uppercaseLetters[i];
        ASSERT_EQ(letter.size(), 1u);
        // Codes count from 1 and the list from 0, so A at 0 has code 1 and Z at 25 has code 26.
        EXPECT_EQ(MiscUtils::CharToByte(letter), i + 1);
        EXPECT_EQ(MiscUtils::ByteToChar(static_cast<std::uint8_t>(i + 1)), char32_t(letter[0]));
    }
}
