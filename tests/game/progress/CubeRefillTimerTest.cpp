/*
 * Checks the cube refill timer: its countdown text, the cubes it grants for time spent away and
 * while running, and how it recovers from a clock or a stored tick it cannot use. A test sets the
 * cube count and the start of the period first, then makes the timer, and the next frame starts it
 * with those values. After that, time passes only when the test moves the clock, and a frame lets
 * the timer notice. A stored tick equal to now() is the sign that the period was restarted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "game/progress/CubeRefillTimer.h"
#include "game/progress/ItemData.h"
#include "tests/game/progress/EconomyFixture.h"

namespace {

class RefillTimer : public EconomyFixture {
protected:
    // A timer on the scene, started by the next frame.
    CubeRefillTimer* makeTimer(float period = 180) {
        auto* obj = engine::SceneObject::create("Refill");
        text = engine::SceneObject::create("Countdown", &obj->transform())->addComponent<engine::Text>();
        // A marker the timer would not write itself, so a test can tell that the text was never
        // touched.
        text->setText("scene text");
        auto* t = obj->addComponent<CubeRefillTimer>();
        t->secondsToWait = period;
        t->timerTxt = text;
        // Counts how often the event fires, not how many cubes were given: a start that grants
        // several cubes adds 1.
        t->onRewardGiven.addListener([this] { ++grants; });
        return t;
    }
    // Belongs to the timer made last; another makeTimer() call replaces it.
    engine::Text* text = nullptr;
    int grants = 0;
};

// Seconds are rounded to the nearest whole before they are split, so 119.7 becomes 120 and shows
// as 2 minutes, never as 60 seconds. Negative times show as zero, and hours have no upper limit of
// 24.
TEST(RefillCountdown, Text) {
    const std::pair<float, const char*> cases[] = {
        {150, "0h 02m 30s"},   {3725, "1h 02m 05s"},   {1, "0h 00m 01s"},     {0, "0h 00m 00s"},
        {59.4f, "0h 00m 59s"}, {119.7f, "0h 02m 00s"}, {59.5f, "0h 01m 00s"}, {3599.6f, "1h 00m 00s"},
        {180, "0h 03m 00s"},   {36000, "10h 00m 00s"}, {-0.4f, "0h 00m 00s"}, {-3725, "0h 00m 00s"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(CubeRefillTimer::FormatCountdown(seconds), text) << seconds;
}

TEST(RefillCountdown, SameTextAsThePrintfFormatEverywhere) {
    auto reference = [](float t) {
        // Rounds first, with halves going away from zero, and then clamps at 0. For 3725 the parts
        // are 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5.
        const long long s = std::max(0LL, std::llround(t));
        char buf[48];
        std::snprintf(buf, sizeof buf, "%lldh %02lldm %02llds", s / 3600, s / 60 % 60, s % 60);
        return std::string(buf);
    };
    for (float t : {-59.6f, 0.49f, 0.5f, 59.5f, 3599.6f, 86399.9f, 359999.0f, 3.6e7f, 2e9f})
        EXPECT_EQ(CubeRefillTimer::FormatCountdown(t), reference(t)) << t;
    // Covers a little over two hours, so minutes and hours both roll over. ASSERT stops at the
    // first mismatch instead of reporting thousands.
    for (float t = 0; t < 7300; t += 0.37f) ASSERT_EQ(CubeRefillTimer::FormatCountdown(t), reference(t)) << t;
}

TEST_F(RefillTimer, AwayTimeGrantsAtStart) {
    struct Case {
        const char* name;
        int cubes;  // -1: never stored
        double away;
        int expectCubes;  // -1: still never stored
        bool restarts;
    };
    // The time beyond the first period is divided by the period, rounded with halves to even, and
    // 1 is added. For 1200 s that is 1020 / 180 = 5.67, so 6 + 1 = 7, and 10 + 7 is cut to 15. For
    // 200 s it is 20 / 180, so 0 + 1 = 1.
    const Case cases[] = {
        {"400 s away: 220/180 rounds to 1, plus 1", 10, 400, 12, true},
        {"450 s away: 1.5 rounds to even 2, plus 1", 10, 450, 13, true},
        {"630 s away: 2.5 rounds to even 2, plus 1", 10, 630, 13, true},
        {"20 minutes away: 7 earned, capped at 15", 10, 1200, 15, true},
        {"period not over", 10, 100, 10, false},
        {"one cube short of the cap", 14, 200, 15, true},
        {"full stock from rewards is left alone", 20, 10000, 20, false},
        {"fresh install is full", -1, 10000, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // SetUp() does not reset this member of the derived fixture, so the count would carry over
        // from the case before.
        grants = 0;
        if (c.cubes >= 0) setCubes(c.cubes);
        periodStartedAgo(c.away);
        // Kept so that a case without a grant can show that the stored tick was left exactly as it
        // was.
        const std::string before = refillTick();
        makeTimer();
        frame();
        EXPECT_EQ(cubes(), c.expectCubes);
        EXPECT_EQ(refillTick(), c.restarts ? now() : before);
        EXPECT_EQ(grants, c.restarts ? 1 : 0);
        TearDown();
    }
}

TEST_F(RefillTimer, MissingTickStartsThePeriodNow) {
    setCubes(3);
    makeTimer();
    frame();
    EXPECT_EQ(refillTick(), now());
    EXPECT_EQ(text->text(), "0h 03m 00s");
    EXPECT_EQ(cubes(), 3);
}

// The period is over only when more than 180 s have passed: at exactly 180 s the text reads zero
// and nothing is granted, and one millisecond later the cube arrives. That cube fills the stock to
// 15, so the next 1000 s change nothing.
TEST_F(RefillTimer, CountsDownThenGrantsOneCube) {
    setCubes(14);
    periodStartedAgo(179);
    makeTimer();
    frame();
    EXPECT_EQ(text->text(), "0h 00m 01s");
    EXPECT_EQ(cubes(), 14);
    clock.advance(1.0);
    frame();
    EXPECT_EQ(text->text(), "0h 00m 00s") << "a whole period exactly is not over yet";
    clock.advance(0.001);
    frame();
    EXPECT_EQ(cubes(), 15);
    EXPECT_EQ(text->text(), "Refilled");
    EXPECT_EQ(grants, 1);
    EXPECT_EQ(refillTick(), now());
    clock.advance(1000);
    frames(3);
    EXPECT_EQ(cubes(), 15) << "the cap stops the timer";
    EXPECT_EQ(text->text(), "Refilled");
    EXPECT_EQ(grants, 1);
}

TEST_F(RefillTimer, ShareOfThePeriodGoneBy) {
    setCubes(2);
    periodStartedAgo(45);
    auto* t = makeTimer();
    frame();
    // 45 of 180 s is 0.25; after 90 more, 135 / 180 = 0.75 and 45 s are left.
    EXPECT_FLOAT_EQ(CubeRefillTimer::timeCompleted, 0.25f);
    EXPECT_FLOAT_EQ(t->msToWait, 180000);
    clock.advance(90);
    frame();
    EXPECT_FLOAT_EQ(CubeRefillTimer::timeCompleted, 0.75f);
    EXPECT_EQ(text->text(), "0h 00m 45s");
}

TEST_F(RefillTimer, AtOrAboveTheCapNothingMoves) {
    setCubes(20);
    periodStartedAgo(10);
    // The field is static and outlives any one timer, so it is given a known value here to show
    // that a full stock leaves it alone.
    CubeRefillTimer::timeCompleted = 0.4f;
    makeTimer();
    clock.advance(5000);
    frames(3);
    EXPECT_EQ(cubes(), 20);
    EXPECT_EQ(text->text(), "scene text");
    EXPECT_FLOAT_EQ(CubeRefillTimer::timeCompleted, 0.4f);
    EXPECT_EQ(grants, 0);
}

TEST_F(RefillTimer, ClockSetBackBeforeTheStoredTickRestartsThePeriod) {
    setCubes(10);
    periodStartedAgo(-3600);  // saved an hour "ahead" of the clock now
    makeTimer();
    // Taken as it stands, an elapsed time of -3600 s would mean a wait of 180 + 3600 = 3780 s, so
    // the timer starts a new period instead.
    frame();
    EXPECT_EQ(cubes(), 10) << "no cubes from a negative elapsed time";
    EXPECT_EQ(refillTick(), now());
    EXPECT_EQ(text->text(), "0h 03m 00s");
}

TEST_F(RefillTimer, ClockSetBackWhileRunningRestartsThePeriod) {
    setCubes(10);
    periodStartedAgo(100);
    makeTimer();
    frame();
    // Moves the clock to 500 s before the stored tick, this time after the timer has started, so
    // the check has to be made while running too.
    clock.advance(-600);
    frame();
    EXPECT_EQ(cubes(), 10);
    EXPECT_EQ(refillTick(), now());
    EXPECT_EQ(text->text(), "0h 03m 00s");
    clock.advance(181);
    frame();
    EXPECT_EQ(cubes(), 11) << "the restarted period runs as any other";
}

TEST_F(RefillTimer, StoredTickThatIsNotATickCountRestartsNowWithOneWarning) {
    // Only plain digits that fit count as a tick: signs, spaces, exponents, trailing letters and a
    // number too long for 64 bits are all refused. No cubes are granted for such a value.
    const char* values[] = {"", "abc", "-5", "12x", " 12", "1e9", "99999999999999999999999"};
    for (const char* v : values) {
        SCOPED_TRACE(std::string("'") + v + "'");
        SetUp();
        setCubes(5);
        prefs->setString(PlayerPrefKeys::CUBE_TIMER, v);
        engine::LogCapture log;
        makeTimer();
        makeTimer();  // a second timer in the scene finds the mended value
        frames(2);
        EXPECT_EQ(log.count(engine::LogLevel::Warning,
                            "CubeTimer is not a tick count; the cube refill starts again now"),
                  1);
        EXPECT_EQ(refillTick(), now());
        EXPECT_EQ(cubes(), 5);
        TearDown();
    }
    SetUp();
    setCubes(5);
    // As text, 42 would be a valid count; here it is refused because it is stored as an int.
    prefs->setInt(PlayerPrefKeys::CUBE_TIMER, 42);
    engine::LogCapture log;
    makeTimer();
    frame();
    EXPECT_EQ(log.count(engine::LogLevel::Warning,
                        "CubeTimer is not a tick count; the cube refill starts again now"),
              1)
        << "a value of another kind";
    EXPECT_EQ(refillTick(), now());
}

TEST_F(RefillTimer, GiveRewardNeverLowersTheCount) {
    struct Case {
        int held;
        int amount;
        int expect;
    };
    // Capping the sum at 15 is not enough: it would cut 20 + 1 down to 15 and turn 10 - 3 into 7.
    // The held count is the lower limit.
    const Case cases[] = {{14, 3, 15}, {10, 2, 12},  {20, 1, 20},
                          {15, 1, 15}, {10, -3, 10}, {0, 2147483647, 15}};
    // No frame is played, so GiveReward has to work on a timer that has not started yet.
    auto* t = makeTimer();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " + " + std::to_string(c.amount));
        setCubes(c.held);
        t->GiveReward(c.amount);
        EXPECT_EQ(cubes(), c.expect);
    }
}

TEST_F(RefillTimer, OnClickRestartsAndShowsTheCountdown) {
    setCubes(4);
    periodStartedAgo(170);
    auto* t = makeTimer();
    text->sceneObject().setActive(false);
    frame();
    t->onClick();
    EXPECT_EQ(refillTick(), now());
    EXPECT_TRUE(text->sceneObject().activeSelf());
    // Counted from the old tick this would be 190 s and would grant a cube. Counted from the click
    // it is 20 s, which leaves 160 s, or 2m 40s.
    clock.advance(20);
    frame();
    EXPECT_EQ(cubes(), 4);
    EXPECT_EQ(text->text(), "0h 02m 40s");
}

}  // namespace
