/*
 * Plays level runs in a scene built by the shared fixture and checks what the manager does with
 * them: progress, stars, stored records, the result or continue offer, advertisements, music, cube
 * cost, counters and fog. A typical test calls startRun, collects crowns and gems, moves the music
 * with reach, ends the run with crash or GameOver, and steps frames until the delayed outcome
 * appears. Progress is measured from the music position, so setting the music time is how a test
 * moves through the level. startRun leaves stored records in place, so tests call deleteAll where
 * rows must not influence one another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/StaticRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Color.h"
#include "engine/render/RenderSettings.h"
#include "game/hud/LevelSceneFixture.h"

using engine::Color;
using engine::RenderSettings;

namespace {

const std::string kLevelKey = "BEGEASY";
// Record keys are a prefix followed by the level key, here STRSBEGEASY and PRCTBEGEASY. kLevelKey
// has to stay above them, because objects in one source file are initialised in the order of their
// definitions. The gem record does not follow this pattern; the tests read it as gem1.
const std::string kStarsKey = "STRS" + kLevelKey;
const std::string kPercentKey = "PRCT" + kLevelKey;

class GameManagerTest : public LevelSceneFixture {
protected:
    // A started run on the current level key, on the first frame.
    void startRun(int crowns = 3, int gems = 10, LevelDifficulty diff = LevelDifficulty::Easy) {
        // The checkpoint values are static and outlive a rebuilt scene, so they are cleared first,
        // or an earlier run would turn this one into a revival. The level key is written before
        // beginRun so that the run starts under it.
        clearCheckpointState();
        rebuild(crowns, gems, diff);
        prefs().setString(PlayerPrefKeys::CUR_LEVEL_KEY, kLevelKey);
        beginRun();
    }
    // The music at `percent` of the 200-second clip.
    void reach(int percent) { musicAt(kMusicSeconds * float(percent) / 100.0f); }
    // The star text stays empty until the result sequence begins, which makes it a usable sign
    // that the result was asked for.
    bool resultRequested() const { return !hud->starText->text().empty(); }
};

TEST_F(GameManagerTest, AFreshStartWaitsWithZeroedCounters) {
    startRun(3, 10);
    EXPECT_EQ(gm->levelStartTxt->text(), "0/3");
    EXPECT_EQ(gm->levelCoinTxt->text(), "0/10");
    EXPECT_EQ(gm->percentageText->text(), "0%") << "the line updates it from the first frame";
    EXPECT_FLOAT_EQ(gm->totalMusicTime, kMusicSeconds);
    // The death overlay has to be invisible and also let touches through, otherwise it would cover
    // the level's controls.
    EXPECT_EQ(deadGroup->alpha(), 0);
    EXPECT_FALSE(deadGroup->blocksRaycasts());
    EXPECT_FALSE(deadGroup->interactable());
    EXPECT_EQ(GameManager::instance.get(), gm);
    EXPECT_EQ(gm->MainCam().get(), engine::Camera::main());
    EXPECT_EQ(gm->CamController().get(), cam);
    EXPECT_EQ(gm->uiManager(), hud);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
}

TEST_F(GameManagerTest, TurnGuidesHideOnlyWhenSwitchedOff) {
    struct Case {
        int guides;  // -1: never set
        bool shown;
    };
    for (const Case c : {Case{-1, true}, Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.guides);
        engine::Engine::instance().reset();
        prefs().deleteAll();
        if (c.guides >= 0) prefs().setInt(PlayerPrefKeys::GUIDES, c.guides);
        // Created before build so that the guides already exist when the level starts and decides
        // whether to hide them. A setting that was never stored counts as on.
        engine::SceneObject* guides = engine::SceneObject::create("TurnObjs");
        build();
        EXPECT_EQ(guides->activeSelf(), c.shown);
    }
}

TEST_F(GameManagerTest, StarsAndFreshRecordsAtTheEndOfARun) {
    struct Case {
        const char* what;
        int crowns, gems, percent;
        bool completed;
        int stars;
    };
    // There is one star for all crowns, one for all gems and one for finishing. Taking everything
    // but dying at 80 gives 2, while a single crown out of three adds nothing. The percent column
    // is not used in the completed rows.
    const Case cases[] = {
        {"everything", 3, 10, 0, true, 3},
        {"all crowns and gems, died at 80", 3, 10, 80, false, 2},
        {"all gems, one crown, finished", 1, 10, 0, true, 2},
        {"only the finish", 0, 0, 0, true, 1},
        {"a crown and some gems at 40", 1, 3, 40, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs().deleteAll();
        startRun(3, 10);
        takeCrowns(c.crowns);
        takeGems(c.gems);
        if (c.completed) {
            gm->GameOver(true);
        } else {
            reach(c.percent);
            crash();
        }
        // A finished run counts as 100 wherever the music stands.
        const int percent = c.completed ? 100 : c.percent;
        EXPECT_TRUE(gm->IsGameOver());
        EXPECT_EQ(gm->LevelStars(), c.stars);
        // storedInt gives -1 for a key that was not written, so a zero result must leave its key
        // absent rather than store 0.
        EXPECT_EQ(storedInt(kStarsKey), c.stars > 0 ? c.stars : -1) << "no star stores nothing";
        EXPECT_EQ(storedInt(kPercentKey), percent > 0 ? percent : -1);
        EXPECT_EQ(storedInt("gem1"), c.gems > 0 ? c.gems : -1);
        EXPECT_EQ(gm->GetLevelStats(), std::make_pair(percent > 0, percent));
        EXPECT_EQ(gm->percentageText->text(), std::to_string(percent) + "%");
    }
}

TEST_F(GameManagerTest, RecordsOnlyRise) {
    struct Case {
        const char* what;
        int storedStars, storedPercent, storedGems;
        int crowns, gems, percent;   // percent 100: the run completes
        int stars, percent2, gems2;  // stored afterwards
        bool highScore;
    };
    // Stars, percentage and gems are compared separately. In the last row 55 beats the stored 40,
    // while 0 stars and 1 gem leave 3 and 10 alone. That row also shows that a higher percentage
    // is enough for a high score, and the first that equalling 100 is not.
    const Case cases[] = {
        {"a later one-star run lowers nothing", 3, 100, 10, 0, 0, 100, 3, 100, 10, false},
        {"a better run raises everything", 1, 60, 4, 3, 10, 100, 3, 100, 10, true},
        {"one star against a stored two", 2, 90, 8, 3, 2, 50, 2, 90, 8, false},
        {"a longer run raises only the percentage", 3, 40, 10, 0, 1, 55, 3, 55, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs().deleteAll();
        prefs().setInt(kStarsKey, c.storedStars);
        prefs().setInt(kPercentKey, c.storedPercent);
        prefs().setInt("gem1", c.storedGems);
        // The old records are written before the run starts, and startRun keeps them.
        startRun(3, 10);
        takeCrowns(c.crowns);
        takeGems(c.gems);
        if (c.percent == 100) {
            gm->GameOver(true);
        } else {
            reach(c.percent);
            crash();
        }
        EXPECT_EQ(storedInt(kStarsKey), c.stars);
        EXPECT_EQ(storedInt(kPercentKey), c.percent2);
        EXPECT_EQ(storedInt("gem1"), c.gems2);
        EXPECT_EQ(gm->isHighScore, c.highScore);
    }
}

TEST_F(GameManagerTest, AFinishAfterACrashSavesWhatTheWholeRunEarned) {
    // The finish line's delay ends after the cube broke on an obstacle behind it.
    struct Case {
        double finishAfter;
        bool continueOfferSeen;
    };
    // The crash's own outcome is due after 1.2 s. A finish at 0.5 s comes before the continue
    // panel could open, while one at 2.0 s finds it already open and has to close it.
    for (const Case c : {Case{0.5, false}, Case{2.0, true}}) {
        SCOPED_TRACE(c.finishAfter);
        prefs().deleteAll();
        startRun(3, 10);
        takeCrowns(3);
        takeGems(10);
        reach(60);
        crash();
        // All crowns and all gems give two stars; the third needs the finish.
        EXPECT_EQ(gm->LevelStars(), 2);
        EXPECT_EQ(storedInt(kStarsKey), 2);

        bool offered = false;
        // The small margin stops rounding in the summed frame times from adding one extra frame.
        for (double t = 0; t < c.finishAfter - 1e-9; t += kDt) {
            frame(kDt);
            offered = offered || checkpointPanel->activeSelf();
        }
        gm->GameOver(true);
        EXPECT_EQ(gm->LevelStars(), 3) << "counted afresh, not 2 + 3";
        EXPECT_EQ(storedInt(kStarsKey), 3);
        EXPECT_EQ(storedInt(kPercentKey), 100);
        EXPECT_EQ(gm->percentageText->text(), "100%");
        EXPECT_EQ(count(analytics->calls, "LogLevelComplete"), 1);
        // Both passes through GameOver log a death, the completing one too, although only that one
        // logs a completion.
        EXPECT_EQ(count(analytics->calls, "LogDeath"), 2);

        // Time is measured from the finish. In the 0.5 s row the crash's pending pass would come
        // due only 0.7 s later, so waiting the full 1.2 s shows that the finish replaced it.
        const double shown = secondsUntil([&] {
            offered = offered || checkpointPanel->activeSelf();
            return resultRequested();
        });
        EXPECT_NEAR(shown, 1.2, 2 * kDt) << "the finish's own pass shows the result";
        EXPECT_EQ(offered, c.continueOfferSeen);
        EXPECT_FALSE(checkpointPanel->activeSelf()) << "a completed run offers no continue";
        // Long enough for both passes to reach their advertisement and for the percentage to
        // finish counting up.
        run(5);
        EXPECT_EQ(interstitials(), 2) << "each pass paces the advertisements";
        EXPECT_EQ(hud->percentText->text(), "100%");
    }
}

TEST_F(GameManagerTest, AFinishAfterTheResultIsUpStartsNoSecondResult) {
    // The crash's result is already counting up when the finish line's delay ends.
    prefs().deleteAll();
    startRun(3, 10);
    reach(40);
    crash();
    ASSERT_NEAR(secondsUntil([&] { return resultRequested(); }), 1.2, 2 * kDt);
    // A short wait leaves the counter part of the way through, where a restarted sequence would
    // show as a drop.
    run(0.2);
    gm->GameOver(true);
    EXPECT_EQ(storedInt(kPercentKey), 100) << "the records still take the finish";
    // No crowns or gems were taken, so finishing earns the only star.
    EXPECT_EQ(storedInt(kStarsKey), 1);

    int shown = 0;
    bool fell = false;
    for (double t = 0; t < 8; t += kDt) {
        frame(kDt);
        const std::string pct = hud->percentText->text();
        // The text is empty until counting starts, and stoi throws on an empty string. On text
        // such as 40% it reads the digits and stops at the sign.
        if (pct.empty()) continue;
        const int now = std::stoi(pct);
        // Compares with the highest number seen so far, so any step backwards is remembered even
        // if the counter climbs again later.
        fell = fell || now < shown;
        shown = std::max(shown, now);
    }
    EXPECT_FALSE(fell) << "a second result sequence would count up from 0% again";
    EXPECT_FALSE(checkpointPanel->activeSelf());
    EXPECT_EQ(interstitials(), 2) << "each pass still paces the advertisements";
}

TEST_F(GameManagerTest, ADeathShowsTheResultOrTheContinueOfferAfterADelay) {
    struct Case {
        const char* what;
        int crowns;
        bool completed;
        bool offer;
    };
    const Case cases[] = {
        {"no crown", 0, false, false},
        {"past a crown", 1, false, true},
        {"finished with a crown", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startRun(3, 10);
        takeCrowns(c.crowns);
        reach(30);
        if (c.completed)
            gm->GameOver(true);
        else
            crash();
        // Waits for the one outcome the row expects. The check below then makes sure that the
        // other did not appear with it.
        const double t =
            secondsUntil([&] { return c.offer ? checkpointPanel->activeSelf() : resultRequested(); });
        // A change is noticed only after a whole frame, so it can be seen up to one frame late.
        EXPECT_NEAR(t, 1.2, kDt + 1e-6);
        EXPECT_NE(checkpointPanel->activeSelf(), resultRequested()) << "one or the other";
    }
}

TEST_F(GameManagerTest, ASecondDeathIsIgnored) {
    startRun(3, 10);
    reach(20);
    gm->GameOver(false);  // a fall: the line stays alive
    // 80 s of the 200 s clip would be 40%, so a percentage that stays at 20 proves that progress
    // froze at the first death.
    music->setTime(80);
    frame(kDt);
    gm->GameOver(false);
    // The fall left the cube alive, so it can still break on an obstacle. This is the third end of
    // the same run, and it too must add nothing.
    crash();
    EXPECT_EQ(count(analytics->calls, "LogDeath"), 1);
    EXPECT_EQ(gm->levelPercentage, 20) << "a dead run reads the music no more";
    run(3);
    EXPECT_EQ(interstitials(), 1);
}

TEST_F(GameManagerTest, InterstitialsFollowEveryRunOnEasyAndEverySecondRunOtherwise) {
    struct Case {
        LevelDifficulty diff;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {LevelDifficulty::Easy, {true, true, true, true}},
        {LevelDifficulty::Normal, {false, true, false, true}},
        {LevelDifficulty::Hard, {false, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.diff));
        // Cleared once per difficulty and not once per run, because the alternation has to carry
        // over from one startRun to the next.
        prefs().deleteAll();
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            SCOPED_TRACE(i);
            startRun(3, 10, c.diff);
            // Capturing starts after the run is set up, so only messages from the crash onwards
            // are searched.
            engine::LogCapture log;
            crash();
            EXPECT_EQ(interstitials(), 0) << "not before the result";
            // Just past the 1.2 s delay before the result.
            run(1.3);
            EXPECT_EQ(interstitials(), c.shown[i] ? 1 : 0);
            // On the harder levels the count read goes 0, 1, 0, 1 over the four runs, and an
            // advertisement follows a 1. Easy shows one after each run, so no count is checked for
            // it.
            if (c.diff != LevelDifficulty::Easy) {
                EXPECT_TRUE(log.contains(engine::LogLevel::Info, std::to_string(i % 2)))
                    << "the count read is logged";
            }
        }
    }
}

TEST_F(GameManagerTest, PercentageRoundsHalvesToEven) {
    struct Case {
        float total, time;
        int percent;
    };
    // 85 of 200 is 42.5 and goes down to the even 42, while 87 of 200 is 43.5 and goes up to the
    // even 44. 17 of 68 is exactly 25, and 199.5 of 200 is 99.75, which already shows as 100.
    const Case cases[] = {{68, 17, 25}, {200, 85, 42}, {200, 87, 44}, {200, 0, 0}, {200, 199.5f, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        startRun();
        // Replaced after startRun, which sets the total to the length of the fixture's clip.
        gm->totalMusicTime = c.total;
        musicAt(c.time);
        EXPECT_EQ(gm->levelPercentage, c.percent);
        EXPECT_EQ(gm->percentageText->text(), std::to_string(c.percent) + "%");
    }
}

TEST_F(GameManagerTest, PercentageStopsAt100) {
    startRun();
    musicAt(kMusicSeconds);
    EXPECT_EQ(gm->levelPercentage, 100);
    // 50 s would be 25%, so this shows that a run that has reached 100 is no longer updated from
    // the music.
    musicAt(50);
    EXPECT_EQ(gm->levelPercentage, 100);
    EXPECT_EQ(gm->percentageText->text(), "100%");
}

TEST_F(GameManagerTest, AClipThatRunsOutKeepsTheReachedPercentage) {
    // A hitch carries the music past its end, where the clip rewinds to 0.
    rebuild();
    // The one-second clip goes in before the run begins, so that the total music time is taken
    // from it.
    music->setClip(silence(1));
    beginRun();
    // A negative start time begins inside the clip, here at 0.7 s. One step of 0.25 s leads to
    // 0.95 s, and the next passes the end, where the position returns to 0. The percentage must
    // keep 95 rather than follow it down.
    gm->PlayLevelMusic(-0.7f);
    frame(0.25);
    frame(0.25);
    EXPECT_EQ(gm->levelPercentage, 95);
    ASSERT_FALSE(music->isPlaying());
    frame(0.25);
    EXPECT_EQ(gm->levelPercentage, 95);
    EXPECT_EQ(gm->percentageText->text(), "95%");
}

TEST_F(GameManagerTest, MusicStartsAfterADelayAtOnceOrIntoTheClip) {
    struct Case {
        float startTime;
        double startsAfter;
        float position;  // where the clip is when it starts
    };
    // The sign of the start time chooses the behaviour: 1.5 waits that many seconds, 0 plays at
    // once, and -2 plays at once from 2 s into the clip.
    for (const Case c : {Case{1.5f, 1.5, 0}, Case{0, 0, 0}, Case{-2, 0, 2}}) {
        SCOPED_TRACE(c.startTime);
        startRun();
        gm->PlayLevelMusic(c.startTime);
        // With a delay, isPlayed must stay false until the music really starts.
        EXPECT_EQ(gm->isPlayed, c.startsAfter == 0);
        const double t = secondsUntil([&] { return music->isPlaying(); });
        EXPECT_NEAR(t, c.startsAfter, kDt + 1e-6);
        EXPECT_TRUE(gm->isPlayed);
        // A delayed start may be noticed a frame late, so only the immediate starts have an exact
        // position to compare.
        if (c.startsAfter == 0) {
            EXPECT_FLOAT_EQ(music->time(), c.position);
        }

        const float before = music->time();
        // If this call were obeyed, the clip would jump to 30 s.
        gm->PlayLevelMusic(-30);
        EXPECT_FLOAT_EQ(music->time(), before) << "a second marker changes nothing";
    }
}

TEST_F(GameManagerTest, MusicFadesOutOverTwoSecondsAfterTheRun) {
    startRun();
    gm->PlayLevelMusic(0);
    crash();
    run(1);
    // The fade is linear over two seconds, so after one second half the volume is left. The next
    // 1.1 s take it past the end.
    EXPECT_NEAR(music->volume(), 0.5f, 0.02f);
    run(1.1);
    EXPECT_EQ(music->volume(), 0);
    EXPECT_FALSE(cam->camMove);
}

TEST_F(GameManagerTest, WithNoCubeLeftTheStartOnlyOpensTheRefillPanel) {
    startRun();
    // Set after startRun, so the run is prepared as usual and only the press to start finds no
    // cube.
    prefs().setInt(PlayerPrefKeys::CUBES, 0);
    gm->startLevel();
    EXPECT_TRUE(refillPanel->activeSelf());
    EXPECT_FALSE(cube->IsGameStarted);
    EXPECT_EQ(storedInt(PlayerPrefKeys::CUBES), 0);
    // A refused start must not be logged as a used item or as a started level.
    EXPECT_TRUE(analytics->calls.empty());
}

TEST_F(GameManagerTest, TheStartSpendsOneCubeOnce) {
    startRun();
    prefs().setInt(PlayerPrefKeys::CUBES, 5);
    gm->startLevel();
    EXPECT_TRUE(cube->IsGameStarted);
    EXPECT_FALSE(refillPanel->activeSelf());
    EXPECT_EQ(storedInt(PlayerPrefKeys::CUBES), 4);
    // The whole list is compared, so order counts: the spent cube is logged before the level
    // start.
    EXPECT_EQ(analytics->calls,
              (std::vector<ServiceCall>{{"LogItemUsed", {"Cube"}}, {"LogStartLevel", {"Beginning"}}}));
    gm->startLevel();
    EXPECT_EQ(storedInt(PlayerPrefKeys::CUBES), 4) << "a second press spends nothing";
    EXPECT_EQ(count(analytics->calls, "LogStartLevel"), 1);
}

TEST_F(GameManagerTest, TheLastCrownOrGemIsCelebratedOnce) {
    struct Case {
        const char* tag;
        int total;
        bool colliderGoes;
    };
    for (const Case c : {Case{"crown", 3, true}, Case{"coin", 10, false}}) {
        SCOPED_TRACE(c.tag);
        const bool crown = std::string(c.tag) == "crown";
        // The other kind gets a total of 0, so only the collectible under test can complete its
        // counter.
        startRun(crown ? c.total : 0, crown ? 0 : c.total);
        engine::Text* counter = crown ? gm->levelStartTxt.get() : gm->levelCoinTxt.get();
        engine::RectTransform* tick = crown ? hud->starTick.get() : hud->coinTick.get();
        auto take = [&](engine::SceneObject* o) { crown ? gm->StarTaken(o) : gm->CoinTaken(o); };

        // Stops one short of the total, because the celebration belongs to the last one alone.
        for (int i = 0; i < c.total - 1; ++i) take(collectible(c.tag));
        run(1);
        EXPECT_EQ(tick->localScale(), engine::Vector3::zero()) << "not before the last one";

        engine::SceneObject* last = collectible(c.tag);
        take(last);
        EXPECT_EQ(counter->text(), std::to_string(c.total) + "/" + std::to_string(c.total));
        EXPECT_FALSE(last->getComponentInChildren<engine::MeshRenderer>()->enabled());
        EXPECT_EQ(last->getComponentInChildren<engine::ParticleEffect>()->playCount(), 1);
        // The mesh and the particle burst react within the call, but the collider is checked only
        // after a frame has passed. A crown loses its collider, while a coin keeps it.
        frame(kDt);
        EXPECT_EQ(last->getComponent<engine::BoxCollider>() == nullptr, c.colliderGoes);
        run(1);
        // The tick grows to full size as the counter it replaces shrinks to nothing.
        EXPECT_EQ(tick->localScale(), engine::Vector3::one());
        EXPECT_EQ(counter->sceneObject().transform().localScale(), engine::Vector3::zero());
        // Crowns double as checkpoints, so they raise this count and coins leave it at 0.
        EXPECT_EQ(GameManager::checkpointCount, crown ? c.total : 0);
    }
}

TEST_F(GameManagerTest, RestartAndHomeClearTheRevival) {
    struct Case {
        bool restart;  // else home
        const char* scene;
        float timeAfter;
    };
    for (const Case c : {Case{true, "Game4", 30}, Case{false, "Menu2", 0}}) {
        SCOPED_TRACE(c.scene);
        engine::Engine::instance().reset();
        // The scene's name matters here, since a restart loads the scene that is current.
        enterEmptyScene("Game4");
        build();
        beginRun();
        // Set by hand after the run has begun, to stand for a run with two crowns and a checkpoint
        // taken at 30 s.
        GameManager::checkpointCount = 2;
        GameManager::IsCheckpointTaken = true;
        GameManager::checkpointTime = 30;
        if (c.restart)
            gm->onClick_RestartLevel();
        else
            gm->onClick_returnHome();
        EXPECT_EQ(loader->calls, (std::vector<ServiceCall>{{"loadScene", {c.scene}}}));
        EXPECT_EQ(GameManager::checkpointCount, 0);
        EXPECT_FALSE(GameManager::IsCheckpointTaken);
        // Both ways out clear the count and the taken flag, but only going home sets the stored
        // time back to 0; a restart leaves it at 30.
        EXPECT_EQ(GameManager::checkpointTime, c.timeAfter);
    }
}

TEST_F(GameManagerTest, FogChangesTweenFromWhereTheFogIs) {
    struct Case {
        float from, to;
        double takes;  // opening the view takes twice the time, closing it half
    };
    for (const Case c : {Case{10, 20, 2.0}, Case{20, 10, 0.5}}) {
        SCOPED_TRACE(c.to);
        startRun();
        RenderSettings::setFogStartDistance(c.from);
        gm->ChangeStartFogDistance(1, c.to);
        // The comparison is exact, so the tween has to land on the target value itself and not
        // merely close to it.
        const double t = secondsUntil([&] { return RenderSettings::fogStartDistance() == c.to; });
        EXPECT_NEAR(t, c.takes, 2 * kDt);
    }

    startRun();
    RenderSettings::setFogColor(Color(0, 0, 0, 1));
    RenderSettings::setFogEndDistance(60);
    // The first flag asks for the colour and the second for the end distance. Both values are
    // passed in either case, so the 30 given here must be ignored.
    gm->ChangeFog(true, false, 1, Color(1, 0.5f, 0, 1), 30);
    EXPECT_EQ(engine::Camera::main()->backgroundColor, Color(1, 0.5f, 0, 1)) << "the sky changes at once";
    // Slightly longer than the one-second tween, so the colour has arrived.
    run(1.2);
    EXPECT_EQ(RenderSettings::fogColor(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(RenderSettings::fogEndDistance(), 60) << "distance unchanged when not asked";
    // Now only the distance is asked for, and the black passed along must not replace the orange
    // set before.
    gm->ChangeFog(false, true, 1, Color(0, 0, 0, 1), 30);
    run(1.2);
    EXPECT_EQ(RenderSettings::fogEndDistance(), 30);
    EXPECT_EQ(RenderSettings::fogColor(), Color(1, 0.5f, 0, 1));
}

TEST_F(GameManagerTest, StaticsAreReachableByName) {
    for (const char* name :
         {"GameManager.checkpointCount", "GameManager.IsCheckpointTaken", "GameManager.checkpointTime",
          "GameManager.checkpointFogColor", "GameManager.checkpointLineSpeed", "GameManager.checkpointCamPos",
          "GameManager.checkpointCamRot", "GameManager.instance"})
        EXPECT_TRUE(engine::StaticRegistry::findField(name)) << name;
    GameManager::checkpointCount = 4;
    // Reading 4 back shows that the registry looks at the live variable and not at a copy made
    // when it was registered.
    EXPECT_EQ(engine::StaticRegistry::findField("GameManager.checkpointCount")->get(), 4);
}

}  // namespace
