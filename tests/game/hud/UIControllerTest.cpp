/*
 * Drives the level HUD through runs in a scene built in code and checks what it shows, stores and
 * reports. A case builds the scene, usually calls beginRun, then triggers the HUD directly or
 * through gm and steps frames while reading texts, positions and scales. Counts meant for the
 * first display are stored before build; layout positions and time scale are set after beginRun.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/clock/ManualClock.h"
#include "engine/core/Time.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "game/hud/LevelSceneFixture.h"
#include "game/progress/CubeRefillTimer.h"

using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

class UIControllerTest : public LevelSceneFixture {
protected:
    // One test installs a clock that lives on its own stack and is gone by now. The global pointer
    // is cleared first, so nothing in the base teardown can read the dead clock.
    void TearDown() override {
        engine::Clock::setCurrent(nullptr);
        LevelSceneFixture::TearDown();
    }
    static Vector2 at(const engine::Ref<SceneObject>& o) {
        return o->transformAs<RectTransform>()->anchoredPosition();
    }
    static void place(const engine::Ref<SceneObject>& o, Vector2 p) {
        o->transformAs<RectTransform>()->setAnchoredPosition(p);
    }
    // The run's outcome as the level controller leaves it for the result screen.
    void endWith(int stars, int percent, bool highScore) {
        gm->levelStarsEarned = stars;
        gm->levelPercentage = percent;
        gm->isHighScore = highScore;
        hud->endLevel();
    }
};

TEST_F(UIControllerTest, TheCountersShowTheStoredItems) {
    prefs().setInt(PlayerPrefKeys::CUBES, 9);
    build();
    beginRun();
    EXPECT_EQ(hud->cubeText1->text(), "9");
    EXPECT_EQ(hud->cubeText2->text(), "9");
    EXPECT_EQ(hud->heartText1->text(), "2") << "a fresh install holds two hearts";
    EXPECT_EQ(hud->heartText2->text(), "2");
    EXPECT_EQ(hud->player.get(), cube);
}

TEST_F(UIControllerTest, SpendingTheLastCubeStartsTheRefillPeriod) {
    struct Case {
        int cubes;
        bool periodRestarts;
    };
    engine::ManualClock clock;
    engine::Clock::setCurrent(&clock);
    // One cube drops to 0, so the stored timer must become the clock's current ticks. Five drop to
    // 4, and the old text "123" must survive.
    for (const Case c : {Case{1, true}, Case{5, false}}) {
        SCOPED_TRACE(c.cubes);
        rebuild();
        beginRun();
        // Written after beginRun, so the count taken down must be the stored one, not the one the
        // labels picked up at the start.
        prefs().setInt(PlayerPrefKeys::CUBES, c.cubes);
        prefs().setString(PlayerPrefKeys::CUBE_TIMER, "123");
        hud->CubeUsed();
        EXPECT_EQ(storedInt(PlayerPrefKeys::CUBES), c.cubes - 1);
        EXPECT_EQ(hud->cubeText1->text(), std::to_string(c.cubes - 1));
        EXPECT_EQ(hud->cubeText2->text(), std::to_string(c.cubes - 1));
        EXPECT_EQ(prefs().getString(PlayerPrefKeys::CUBE_TIMER),
                  c.periodRestarts ? std::to_string(clock.ticks()) : "123");
        EXPECT_EQ(analytics->calls, (std::vector<ServiceCall>{{"LogItemUsed", {"Cube"}}}));
    }
}

TEST_F(UIControllerTest, AContinueSpendsOneHeartAndReloadsTheLevel) {
    struct Case {
        int hearts;
        bool continues;
    };
    // Two hearts are the telling case: the second press could still be paid for, yet only one
    // heart may go, leaving 1. With none, nothing is spent, loaded or logged.
    for (const Case c : {Case{2, true}, Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.hearts);
        engine::Engine::instance().reset();
        // A static flag that the two paying cases leave set; carried over, it could make the last
        // case see true where it expects false.
        GameManager::IsCheckpointTaken = false;
        enterEmptyScene("Game4");
        build();
        prefs().setInt(PlayerPrefKeys::HEARTS, c.hearts);
        beginRun();
        hud->HeartUsed();
        hud->HeartUsed();  // pressed again while the reload is on its way
        EXPECT_EQ(storedInt(PlayerPrefKeys::HEARTS), c.continues ? c.hearts - 1 : c.hearts);
        EXPECT_EQ(hud->heartText1->text(), std::to_string(c.continues ? c.hearts - 1 : c.hearts));
        EXPECT_EQ(GameManager::IsCheckpointTaken, c.continues);
        const std::vector<ServiceCall> reload{{"loadScene", {"Game4"}}};
        EXPECT_EQ(loader->calls, c.continues ? reload : std::vector<ServiceCall>());
        EXPECT_EQ(count(analytics->calls, "LogItemUsed"), c.continues ? 1 : 0);
    }
}

TEST_F(UIControllerTest, RefillGrantsDuringTheRunRefreshTheCounters) {
    prefs().setInt(PlayerPrefKeys::CUBES, 10);
    build();
    // Added before beginRun, because the HUD must hold the timer once the run has begun. The test
    // asks for no refresh after the grant, so 10 + 2 = 12 has to come from the grant itself.
    auto* timer = SceneObject::create("Refill")->addComponent<CubeRefillTimer>();
    beginRun();
    EXPECT_EQ(hud->refiller.get(), timer);
    timer->GiveReward(2);
    EXPECT_EQ(hud->cubeText1->text(), "12");
    EXPECT_EQ(hud->cubeText2->text(), "12");
}

TEST_F(UIControllerTest, APlayingLayoutSlidesInWithTheScoreLast) {
    build();
    beginRun();
    place(hud->backBtn, {-240, 600});
    place(hud->items, {-11, 400});
    place(hud->score, {0, 700});
    hud->startLevel();
    // The first two slides must finish within 0.45 s. The next step reaches 0.95 s, which leaves
    // the score 0.95 - 0.5 = 0.45 s to travel from 700 to 315.
    run(0.45);
    EXPECT_EQ(at(hud->backBtn), Vector2(-240, 323));
    EXPECT_EQ(at(hud->items), Vector2(-11, 54));
    EXPECT_EQ(at(hud->score), Vector2(0, 700)) << "the score waits half a second";
    run(0.5);
    EXPECT_EQ(at(hud->score), Vector2(0, 315));
}

TEST_F(UIControllerTest, TheLastGemOrCrownTurnsItsCounterIntoATick) {
    struct Case {
        const char* label;
        bool crowns;
        float tickStart;  // the scene's small starting scale
    };
    for (const Case c : {Case{"gems", false, 0}, Case{"crowns", true, 0.25f}}) {
        SCOPED_TRACE(c.label);
        // Three crowns and ten gems, so 2 + 1 or 9 + 1 pickups complete one counter and leave the
        // other untouched.
        rebuild(3, 10);
        beginRun();
        engine::Text* counter = c.crowns ? gm->levelStartTxt.get() : gm->levelCoinTxt.get();
        RectTransform* tick = c.crowns ? hud->starTick.get() : hud->coinTick.get();
        RectTransform* other = c.crowns ? hud->coinTick.get() : hud->starTick.get();
        tick->setLocalScale(Vector3(c.tickStart, c.tickStart, c.tickStart));
        const auto takeAllButOne = [&] { c.crowns ? takeCrowns(2) : takeGems(9); };
        const auto takeLast = [&] { c.crowns ? takeCrowns(1) : takeGems(1); };
        takeAllButOne();
        const auto counterScale = [&] { return counter->sceneObject().transform().localScale().x; };
        const auto tickScale = [&] { return tick->localScale().x; };
        takeLast();
        // Each secondsUntil counts from its own call, so the results are added up to give times
        // since the last pickup: 0.1 s, 0.5 s and 0.9 s.
        const double collapses = secondsUntil([&] { return counterScale() < 1; });
        const double grows = collapses + secondsUntil([&] { return tickScale() > c.tickStart; });
        const double full = grows + secondsUntil([&] { return tickScale() == 1; });
        EXPECT_NEAR(collapses, 0.1, 2 * kDt);
        EXPECT_NEAR(grows, 0.5, 2 * kDt);
        EXPECT_NEAR(full, 0.9, 2 * kDt);
        EXPECT_EQ(counterScale(), 0);
        EXPECT_EQ(other->localScale(), Vector3::zero()) << "the other counter is not complete";
    }
}

TEST_F(UIControllerTest, TheResultSequenceKeepsItsTimingForEachStarCount) {
    struct Case {
        int stars, percent;
        double countUpStarts;  // seconds after endLevel
    };
    // The panel shows at 0.7 s. With no stars the count starts 0.3 s later, at 1.0. Otherwise star
    // k pops at 1.3 + 0.5 * k and the count follows 0.3 s after the last: for three stars 2.3 +
    // 0.3 = 2.6.
    const Case cases[] = {{0, 0, 1.0}, {1, 57, 1.6}, {2, 57, 2.1}, {3, 100, 2.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        rebuild();
        beginRun();
        place(hud->Buttons, {0, -900});
        place(hud->items, {-11, 54});
        gm->levelCoinTxt->setText("7/10");
        gm->levelStartTxt->setText("2/3");
        endWith(c.stars, c.percent, false);
        EXPECT_EQ(hud->percentage, c.percent);
        EXPECT_EQ(hud->coinText->text(), "7/10");
        EXPECT_EQ(hud->starText->text(), "2/3");

        double t = secondsUntil([&] { return resultShown(); });
        EXPECT_NEAR(t, 0.7, kDt + 1e-6);
        EXPECT_TRUE(deadGroup->blocksRaycasts());
        EXPECT_FALSE(deadGroup->interactable()) << "its buttons are not in place yet";

        float biggest = 0;
        for (int k = 0; k < c.stars; ++k) {
            t += secondsUntil([&] { return hud->starImgs[std::size_t(k)]->activeSelf(); });
            EXPECT_NEAR(t, 1.3 + 0.5 * k, kDt + 1e-6) << "star " << k;
            EXPECT_TRUE(hud->starBeeps[std::size_t(k)]->isPlaying());
        }
        // The predicate also samples the star scales on each check. The swell is over by the time
        // the final scales are compared, so its peak has to be caught here.
        t += secondsUntil([&] {
            for (auto& s : hud->starImgs) biggest = std::max(biggest, s->transform().localScale().x);
            return hud->percentText->text() == "0%";
        });
        EXPECT_NEAR(t, c.countUpStarts, kDt + 1e-6);

        // One value a frame, the bar following, then the buttons after their short delay.
        int shown = 0;
        // For 57 percent this takes 57 frames and ends with a fill of 0.57; for 0 the loop is
        // skipped. The asserts stop at the first wrong frame instead of reporting the rest too.
        while (shown < c.percent) {
            frame(kDt);
            ASSERT_EQ(hud->percentText->text(), std::to_string(shown + 1) + "%");
            ASSERT_FLOAT_EQ(hud->percentFill->fillAmount, float(shown + 1) / 100.0f);
            ++shown;
        }
        EXPECT_EQ(at(hud->Buttons), Vector2(0, -900)) << "not in the frame of the last value";
        run(1.3);
        EXPECT_EQ(hud->percentText->text(), std::to_string(c.percent) + "%");
        EXPECT_EQ(at(hud->Buttons), Vector2(0, -293));
        EXPECT_EQ(at(hud->items), Vector2(11, -40));
        EXPECT_TRUE(deadGroup->interactable()) << "usable once the buttons have slid in";
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(hud->starImgs[std::size_t(k)]->activeSelf(), k < c.stars) << "star " << k;
            EXPECT_EQ(hud->starImgs[std::size_t(k)]->transform().localScale(), Vector3::one())
                << "settled back";
        }
        if (c.stars > 0) {
            EXPECT_GT(biggest, 1.2f) << "each star swells as it pops";
        }
    }
}

TEST_F(UIControllerTest, OnlyACompletedRunAsksForAReview) {
    struct Case {
        int percent;
        bool highScore;
        int fewest, most;  // of 200 results
    };
    const Case cases[] = {{100, true, 200, 200}, {57, true, 0, 0}, {100, false, 15, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + (c.highScore ? " new record" : ""));
        rebuild();
        beginRun();
        // All 200 results start in the same frame, so one wait past the panel at 0.7 s gives 200
        // decisions to count. The band of 15 to 50 for a full run without a record leaves room for
        // chance.
        for (int i = 0; i < 200; ++i) endWith(0, c.percent, c.highScore);
        EXPECT_TRUE(review->calls.empty()) << "not before the panel";
        run(1.05);
        const int asked = count(review->calls, "AskForReview");
        EXPECT_GE(asked, c.fewest);
        EXPECT_LE(asked, c.most);
    }
}

TEST_F(UIControllerTest, TheBuiltInCurvesHaveFlatKeys) {
    build();
    struct Case {
        const char* curve;
        float time, value;
    };
    // Between two flat keys the curve is the smoothstep of the pair, so half way is the mean.
    const Case cases[] = {
        {"bump", 0, 0},         {"bump", 0.25f, 0.5f},  {"bump", 0.5f, 1},      {"bump", 0.75f, 0.5f},
        {"bump", 1, 0},         {"bump", 1.5f, 0},      {"ease", 0, 0},         {"ease", 0.165f, 0.125f},
        {"ease", 0.33f, 0.25f}, {"ease", 0.495f, 0.5f}, {"ease", 0.66f, 0.75f}, {"ease", 1, 1},
        {"ease", 2, 1},
    };
    // With ease keys at 0.33 and 0.66, time 0.165 is half way between the values 0 and 0.25 and
    // gives 0.125. Past the last key its value holds: bump at 1.5 gives 0, ease at 2 gives 1.
    for (const Case& c : cases) {
        const bool bump = std::string(c.curve) == "bump";
        const engine::AnimationCurve& curve = bump ? hud->bumpCurve : hud->easeCurve;
        EXPECT_NEAR(curve.evaluate(c.time), c.value, 1e-4f) << c.curve << " at " << c.time;
    }
}

TEST_F(UIControllerTest, AResultWithMoreThanThreeStarsPopsTheThreeThereAre) {
    // A finish after a crash adds a second pass's stars on top of the first.
    build();
    beginRun();
    place(hud->Buttons, {0, -900});
    endWith(5, 100, false);
    // The third star pops at 2.3 s, the count starts 0.3 s later and gets 101 frames to reach 100,
    // then the buttons have 1.2 s. No time is allowed for a fourth or fifth star.
    run(1.0 + 0.3 + 0.5 + 0.5 + 0.3 + 101 * kDt + 1.2);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(hud->starImgs[std::size_t(k)]->activeSelf()) << "star " << k;
    EXPECT_EQ(hud->percentText->text(), "100%");
    EXPECT_EQ(at(hud->Buttons), Vector2(0, -293));
}

TEST_F(UIControllerTest, TheResultWaitsCountGameTime) {
    struct Case {
        float timeScale;
        double panelAfter;  // frames of wall time
    };
    // The panel waits 0.7 s of game time: 0.7 / 0.5 = 1.4 s of frames at half speed, 0.7 / 2 =
    // 0.35 s at double speed.
    for (const Case c : {Case{0.5f, 1.4}, Case{2, 0.35}}) {
        SCOPED_TRACE(c.timeScale);
        rebuild();
        beginRun();
        engine::Time::setTimeScale(c.timeScale);
        endWith(0, 0, false);
        EXPECT_NEAR(secondsUntil([&] { return resultShown(); }), c.panelAfter, 2 * kDt);
    }
    rebuild();
    beginRun();
    engine::Time::setTimeScale(0);
    endWith(0, 0, false);
    // Far longer than the 0.7 s wait, but at scale 0 game time does not advance.
    run(3);
    EXPECT_FALSE(resultShown()) << "paused, the sequence holds";
}

TEST_F(UIControllerTest, WithoutARefillTimerTheCountersStillWork) {
    prefs().setInt(PlayerPrefKeys::CUBES, 3);
    build();
    beginRun();
    // No timer object was created, so both the start of the run and CubeUsed must cope with an
    // empty reference.
    EXPECT_FALSE(hud->refiller);
    EXPECT_EQ(hud->cubeText1->text(), "3");
    hud->CubeUsed();
    EXPECT_EQ(hud->cubeText2->text(), "2");
}

}  // namespace
