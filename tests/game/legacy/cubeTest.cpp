/*
 * Plays whole runs of the legacy cube controller: turns, progress, trigger volumes, crash and
 * finish, stored records and revival at a checkpoint. The first turn sends the cube along +X, so
 * the tests put tagged volumes at small x values and step enough frames for the cube to cross
 * them. Records and the death count live in the preference store, which outlasts an engine reset.
 * Checkpoint statics are set before the first frame, because that is when the cube uses them up.
 * Tests that build several times reset the engine and empty skins_ and cubeObj before each build.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/ParticleEffect.h"
#include "game/legacy/LegacyFixture.h"
#include "game/level/checkpointLoop.h"
#include "game/level/cubeSpeed.h"
#include "game/level/hideTime.h"
#include "game/level/jumpControl.h"
#include "game/level/playAnimation.h"
#include "game/level/teleport.h"
#include "game/progress/PlayerPrefKeys.h"
#include "game/progress/pick_diamond.h"

using engine::SceneObject;
using engine::Vector3;
using Tonvia_Old::cube;

namespace {

class LegacyLine : public LegacyFixture {};

TEST_F(LegacyLine, TheRunStartsWithAYaw90TurnTapsAlternateAndAirTapsAreIgnored) {
    build();
    startRun();
    EXPECT_NEAR(yaw(), 90, 1e-3f);
    // The value of loop before a turn picks the heading, and the turn then adds one. The start
    // turns at 1, giving yaw 90 and loop 2; the next accepted tap gives yaw 0 and loop 3, and the
    // one after yaw 90 and loop 4.
    EXPECT_EQ(player->loop, 2);
    // The run's first frame takes no tap: the press on the start control would land there.
    tapNextFrame();
    frame();
    EXPECT_EQ(player->loop, 2);
    tapNextFrame();
    frame();
    EXPECT_NEAR(yaw(), 0, 1e-3f);
    tapNextFrame();
    frame();
    EXPECT_NEAR(yaw(), 90, 1e-3f);
    EXPECT_EQ(player->loop, 4);

    // Lifted off the floor: the tap does nothing and the segment stops growing.
    auto* rb = playerObj->getComponent<engine::RigidBody>();
    // Kinematic, so gravity cannot pull the cube back to the floor between the frames below.
    rb->setIsKinematic(true);
    playerObj->transform().setPosition(playerObj->transform().position() + Vector3(0, 5, 0));
    // One frame in the air lets the controller notice that it left the floor; the segment length
    // is taken after it and must then stay the same.
    frame();
    const Vector3 grown = player->previous->transform().localScale();
    tapNextFrame();
    frame();
    EXPECT_EQ(player->loop, 4);
    EXPECT_NEAR(yaw(), 90, 1e-3f);
    EXPECT_FLOAT_EQ(player->previous->transform().localScale().z, grown.z);
}

TEST_F(LegacyLine, PercentageRoundsHalvesToTheEvenNeighbourAndHoldsAtOneHundredAfterTheFinish) {
    build();
    // Only the hooks have run and no run has started; the text has to follow the music time all
    // the same.
    frame();
    struct Case {
        float seconds;
        const char* shows;
    };
    // With the 100 s clip, seconds equal percent. Both halves go to the even neighbour: 49.5 up to
    // 50 and 48.5 down to 48. Rounding halves up would show 49% for the second.
    for (const Case& c : {Case{49.5f, "50%"}, Case{48.5f, "48%"}, Case{12.4f, "12%"}, Case{12.6f, "13%"}}) {
        music->setTime(c.seconds);
        frame();
        EXPECT_EQ(percentText->text(), c.shows) << c.seconds;
    }
    setup->startLevel();
    tagged("Last", "last", {3, 0.5f, 0});
    frames(30);
    EXPECT_EQ(player->percentage, 100);
    // Had the text still followed the music, it would now fall back to 20%.
    music->setTime(20);
    frames(3);
    EXPECT_EQ(percentText->text(), "100%");
}

// Frames from the end of the run to the result sequence (UIManager.endLevel copies the
// percentage) or to the continue offer.
TEST_F(LegacyLine, EndOfRunShowsTheResultOrTheContinueOfferAfterItsDelay) {
    struct Case {
        const char* what;
        bool crown;
        bool finish;
        double seconds;
        bool offer;
    };
    // A crash leads to the offer only if a crown was taken on the way. At 60 frames a second the
    // finish waits 1.7 * 60 = 102 frames and a crash 1.2 * 60 = 72.
    const Case cases[] = {
        {"finish", false, true, 1.7, false},
        {"crash, no crown", false, false, 1.2, false},
        {"crash after a crown", true, false, 1.2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::instance().reset();
        skins_.clear();
        // Points into the scene the reset just took down, so it must not be carried into the next
        // build.
        cubeObj = nullptr;
        build();
        // The crown stands at x = 2, ahead of the end at x = 6, so it is collected before the
        // crash.
        if (c.crown) tagged("Crown", "crown", {2, 0.5f, 0}, {1, 1, 1});
        if (c.finish)
            tagged("Last", "last", {6, 0.5f, 0});
        else
            box("Wall", {6, 0.5f, 0}, {0.5f, 3, 3}, false, "obstacle");
        startRun();
        // The result counts as shown once ui->percentage is no longer 0. With the music standing
        // at 0 a crash would copy 0 %, and the wait would not end.
        music->play();
        // The delay is counted from the frame that ended the run, not from the start, so the time
        // taken to reach the wall does not matter.
        ASSERT_GT(framesUntil([&] { return !player->isAlive; }), 0);
        const int shown =
            framesUntil([&] { return c.offer ? continuePanel->activeSelf() : ui->percentage != 0; });
        EXPECT_NEAR(shown, c.seconds * 60, 2);
        EXPECT_EQ(continuePanel->activeSelf(), c.offer);
    }
}

TEST_F(LegacyLine, OnNormalTheDeathCountGoesOneThenZeroWithOneInterstitial) {
    // The two rounds share the preference store: the first death stores 1, the second brings the
    // count back to 0 and shows the ad.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        engine::Engine::instance().reset();
        skins_.clear();
        cubeObj = nullptr;
        build();
        setup->diff = LevelDifficulty::Normal;
        startRun();
        player->CrashDeath();
        // 80 frames are 1.33 s, just past the 1.2 s delay after a crash.
        frames(80);
        // The default of -1 tells a count that was written as 0 from one that was not written at
        // all.
        EXPECT_EQ(prefs_->getInt(PlayerPrefKeys::DEATH_COUNT, -1), run == 1 ? 1 : 0);
        EXPECT_EQ(interstitials(), run == 1 ? 0 : 1);
        player->CrashDeath();  // a second death in the same run changes nothing
        frames(80);
        EXPECT_EQ(interstitials(), run == 1 ? 0 : 1);
    }
}

TEST_F(LegacyLine, StoredStarsNeverFallAndRecordsOnlyRise) {
    // The level key is the tail of the record keys: STRS and PRCT followed by BEGEASY hold its
    // stars and percentage.
    prefs_->setString(PlayerPrefKeys::CUR_LEVEL_KEY, "BEGEASY");
    // The stored 3 stars beat the 1 star of this run and must stay, while the stored 40 % is below
    // the run's 100 % and must be replaced.
    prefs_->setInt("STRSBEGEASY", 3);
    prefs_->setInt("PRCTBEGEASY", 40);
    build();
    tagged("Last", "last", {4, 0.5f, 0});
    startRun();
    // 150 frames cover the way to x = 4 and the 102 frames of delay after the finish.
    frames(150);
    EXPECT_EQ(player->starCount, 1) << "only the 100 %";
    EXPECT_EQ(prefs_->getInt("STRSBEGEASY", 0), 3);
    EXPECT_EQ(prefs_->getInt("PRCTBEGEASY", 0), 100);
    EXPECT_TRUE(player->isHighScore);
}

TEST_F(LegacyLine, DiamondCountsOutOfTenAndBreaksOnlyAboveTheLowestQuality) {
    for (int quality : {0, 1}) {
        SCOPED_TRACE(quality);
        engine::Engine::instance().reset();
        skins_.clear();
        cubeObj = nullptr;
        // Set ahead of build(), like the other statics. At 0 the pieces stay hidden, at 1 they are
        // thrown apart.
        changeGraphics::quality = quality;
        build();
        SceneObject* diamond = tagged("Diamond", "diamond", {3, 0.5f, 0}, {1, 1, 1});
        diamond->setActive(false);
        auto* pick = diamond->addComponent<pick_diamond>();
        pick->breakForce = 50;
        pick->breakRadius = 2;
        // The pieces are a child of the diamond and would be destroyed along with it; at quality 1
        // they have to outlive it, so they must have been taken out from under it first.
        SceneObject* pieces = SceneObject::create("Pieces", &diamond->transform());
        pieces->setActive(false);
        SceneObject* shard = SceneObject::create("Shard", &pieces->transform());
        shard->addComponent<engine::BoxCollider>()->setSize({0.2f, 0.2f, 0.2f});
        auto* shardBody = shard->addComponent<engine::RigidBody>();
        // Gravity starts off, so finding it on later shows that the break switched it on.
        shardBody->setUseGravity(false);
        pick->breakEffect = pieces;
        diamond->setActive(true);
        // These references turn empty when their object is destroyed, which a plain pointer would
        // not show.
        engine::Ref<SceneObject> piecesRef(pieces);
        engine::Ref<SceneObject> diamondRef(diamond);
        startRun();
        frames(30);
        EXPECT_EQ(gemText->text(), "1/10") << "whatever the level's gem total (3)";
        EXPECT_FALSE(diamondRef) << "the diamond is gone";
        if (quality == 0) {
            EXPECT_FALSE(piecesRef) << "never shown; gone with the diamond";
        } else {
            ASSERT_TRUE(piecesRef);
            EXPECT_TRUE(piecesRef->activeSelf());
            EXPECT_TRUE(shardBody->useGravity());
            // 200 frames are 3.33 s, past the 3 s the pieces are kept.
            frames(200);
            EXPECT_FALSE(piecesRef) << "destroyed 3 s later";
        }
    }
}

// In "Game2" the second table and the landing on "path" do nothing; elsewhere they act.
TEST_F(LegacyLine, InGame2TheSecondTableAndThePathLandingDoNothing) {
    for (bool game2 : {false, true}) {
        SCOPED_TRACE(game2 ? "Game2" : "Classic");
        engine::Engine::instance().reset();
        skins_.clear();
        cubeObj = nullptr;
        build();
        // Three volumes in a row, each with its own visible effect: speed 15 at x = 2, fog end 2
        // at x = 4 and a jump to x = 50 at x = 8. In Game2 the cube has to pass through all of
        // them unchanged.
        SceneObject* fast = tagged("Fast", "Speed", {2, 0.5f, 0});
        fast->addComponent<cubeSpeed>()->newSpeed = 15;
        SceneObject* hide = tagged("Hide", "hide", {4, 0.5f, 0});
        hide->addComponent<hideTime>()->Duration = 5;
        SceneObject* port = tagged("Port", "teleport", {8, 0.5f, 0});
        SceneObject* dest = SceneObject::create("Dest");
        dest->transform().setPosition({50, 0.5f, 20});
        port->addComponent<teleport>()->teleportLocation = &dest->transform();
        // The scene name is replaced after the hooks of the first frame and before the run, so the
        // run works with the name given here.
        frame();
        player->sceneName = game2 ? "Game2" : "Classic";
        setup->startLevel();
        frames(40);
        EXPECT_FLOAT_EQ(player->speed, game2 ? kSpeed : 15);
        EXPECT_EQ(engine::RenderSettings::fogEndDistance() == 2, !game2);
        // The cube cannot get past x = 45 in 40 frames on its own way from 0; only the teleport to
        // x = 50 takes it there.
        EXPECT_EQ(playerObj->transform().position().x > 45, !game2);

        // Landing on a "path" object starts a segment only outside Game2.
        const Vector3 at = playerObj->transform().position();
        // The pad reaches from 5 behind the cube to 35 ahead of it, with its top at y = 0.5, so
        // the moving cube still comes down on it.
        box("Pad", {at.x + 15, 0.25f, at.z}, {40, 0.5f, 4}, false, "path");
        playerObj->transform().setPosition(at + Vector3(0, 2, 0));
        frame();
        // Taken while the cube is in the air. A landing that starts a segment puts a new object
        // into previous, while in Game2 it must still be this one.
        engine::Ref<SceneObject> before = player->previous;
        frames(60);
        EXPECT_EQ(player->previous.get() != before.get(), !game2);
    }
}

TEST_F(LegacyLine, AnAnimationObjectPlaysOnce) {
    build();
    SceneObject* gate = tagged("Gate", "Animation3", {3, 0.5f, 0});
    gate->setActive(false);
    auto* a = gate->addComponent<playAnimation>();
    // The gate moves to newPos within 0.2 s, but the x and z flags keep those two axes: newPos.x
    // is 0, yet the gate stays at x = 3 and only y changes to 6.
    a->changePosition = true;
    a->newPos = {0, 6, 0};
    a->x = true;
    a->z = true;
    a->animTime = 0.2f;
    gate->setActive(true);
    startRun();
    frames(40);
    EXPECT_TRUE(a->isPlayed);
    EXPECT_NEAR(gate->transform().position().y, 6, 1e-3f);
    EXPECT_NEAR(gate->transform().position().x, 3, 1e-3f) << "x and z keep their start";
    // Back in the cube's way: entering again does nothing.
    gate->transform().setPosition(playerObj->transform().position() + Vector3(2, 0, 0));
    const Vector3 there = gate->transform().position();
    // The gate now stands 2 ahead of the cube, which runs into it again. If the animation could
    // replay, y would climb to 6.
    frames(40);
    EXPECT_NEAR(gate->transform().position().y, there.y, 1e-4f);
}

TEST_F(LegacyLine, ARevivalRestoresTheSecondCheckpoint) {
    cube::checkpointTaken = true;
    // A count of 2 selects index 1 in each checkpoint list: loc2, the second info and the object
    // called shown. The null at index 0 of the object list is not touched.
    cube::checkpointCount = 2;
    cube::checkpointTime = 31.5f;
    cube::checkpointLineSpeed = 14;
    cube::checkpointFogColor = engine::Color(0.2f, 0.3f, 0.4f, 1);
    cube::checkpointCamPos = {-5, 9, -5};
    auto lineMat = std::make_shared<engine::Material>();
    auto info = std::make_shared<CheckpointInfo>();
    info->checkpointLineMat = lineMat;
    build();
    SceneObject* loc1 = SceneObject::create("Loc1");
    SceneObject* loc2 = SceneObject::create("Loc2");
    loc2->transform().setPosition({40, 0.5f, 30});
    loc2->addComponent<checkpointLoop>()->loop = 2;
    SceneObject* shown = SceneObject::create("Shown");
    shown->setActive(false);
    // Filled in between build() and the first frame, because the revival reads these lists in that
    // frame.
    player->checkpointLocation = {&loc1->transform(), &loc2->transform()};
    player->checkpointInfo = {info, info};
    player->checkpointActiveObjs = {nullptr, shown};
    frame();
    EXPECT_NEAR(playerObj->transform().position().x, 40, 1e-3f);
    EXPECT_EQ(player->loop, 2);
    // The count drops from 2 to 1 and the flag is cleared, so the checkpoint is used up by this
    // revival.
    EXPECT_EQ(cube::checkpointCount, 1);
    EXPECT_FALSE(cube::checkpointTaken);
    EXPECT_NEAR(music->time(), 31.5f, 1e-3f);
    EXPECT_FLOAT_EQ(player->speed, 14);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(playerObj->getComponent<engine::MeshRenderer>()->sharedMaterial(), lineMat);
    EXPECT_NEAR(engine::RenderSettings::fogColor().b, 0.4f, 1e-5f);
    setup->startLevel();
    // Without a revival the start turns to 90. The restored loop of 2 is even, so the same start
    // control gives 0 here.
    EXPECT_NEAR(yaw(), 0, 1e-3f) << "an even loop heads along +Z";
}

TEST_F(LegacyLine, ARevivalWithAMissingCheckpointLogsOnceAndPlaysOn) {
    cube::checkpointTaken = true;
    // A count of 1 asks for the first location, but the list is left empty.
    cube::checkpointCount = 1;
    // The revival copies this speed to the cube, so the cleared value of 0 would leave it standing
    // and the last check would fail.
    cube::checkpointLineSpeed = kSpeed;
    // Capturing starts before build(), so messages from activation are included too.
    engine::LogCapture log;
    build();
    startRun();
    frames(10);
    int errors = 0;
    // Only errors that name the field are counted; other messages do not affect the result.
    for (const auto& l : log.lines())
        if (l.level == engine::LogLevel::Error && l.msg.find("checkpointLocation") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(player->isAlive);
    EXPECT_GT(playerObj->transform().position().x, 1) << "plays on from the level's start";
}

TEST_F(LegacyLine, AnOtherCheckpointCountRestoresOnlyFogAndSpeedAndKeepsTheFlag) {
    cube::checkpointTaken = true;
    // Neither 1 nor 2, so no checkpoint is selected: speed 7 is taken over, but the cube stays at
    // x = 0 and the flag is left standing.
    cube::checkpointCount = 3;
    cube::checkpointLineSpeed = 7;
    build();
    frame();
    EXPECT_FLOAT_EQ(player->speed, 7);
    EXPECT_TRUE(cube::checkpointTaken);
    EXPECT_NEAR(playerObj->transform().position().x, 0, 1e-3f);
}

}  // namespace
