/*
 * Runs the moving cube through a simulated world frame by frame and checks the state it leaves:
 * heading, laid line segments, crash debris and the level's result. Each test lays its ground,
 * makes the cube, adds the level and any volumes it needs, and only then starts the run. A tap is
 * queued first and takes effect in the frame that follows. The distances rest on one frame
 * carrying the cube 1/6 of a unit, so a frame count divided by six gives the units travelled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/KeyCode.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/LineFixture.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

// Far below the 1/6 unit covered in a frame, so a position that is one frame out cannot pass.
constexpr float kEps = 1e-4f;

// The tolerance holds for each axis on its own, not for the distance between the points, so a
// failure shows which axis is off.
void expectNear(Vector3 a, Vector3 b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class PlayerLine : public LineFixture {};

}  // namespace

TEST_F(PlayerLine, IdleCubeStaysAndIgnoresTaps) {
    ground(-50, 50, -50, 50);
    makeCube();
    makeLevel();
    frame();
    tapNextFrame();
    frames(10);
    EXPECT_EQ(cubePos(), Vector3(0, 0.5f, 0));
    // The start of a run counts as a turn and would make this 2, so 1 shows that neither the
    // frames nor the tap turned the cube.
    EXPECT_EQ(cube->turnLoop, 1);
    EXPECT_TRUE(cube->previousLines.empty());
    EXPECT_FALSE(cube->IsGameStarted);
}

TEST_F(PlayerLine, FirstTurnHeadsXWhateverTheSceneSaysThenTapsAlternate) {
    ground(-50, 50, -50, 50);
    makeCube();
    // Faces the cube well away from +X, so a heading taken over from the scene would show.
    cubeObj->transform().setRotation(Quaternion::euler(0, 200, 0));
    startRun();
    expectNear(heading(), {1, 0, 0});
    // The value before a turn picks the heading: the start found an odd 1, headed +X and left 2.
    // The next tap finds an even 2, so it heads +Z.
    EXPECT_EQ(cube->turnLoop, 2);
    const Vector3 expected[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int turns = 1;
    for (Vector3 h : expected) {
        frames(5);
        tapNextFrame();
        frame();
        ++turns;
        expectNear(heading(), h);
        EXPECT_EQ(cube->turnLoop, turns + 1);
        // One listed segment per turn, the start included. It is an assertion because back() below
        // needs a list that is not empty.
        ASSERT_EQ(cube->previousLines.size(), std::size_t(turns));
        EXPECT_EQ(cube->previousLine, cube->previousLines.back());
        expectNear(cube->previousLine->transform().forward(), h);
    }
}

TEST_F(PlayerLine, AFrameAt60FpsAdvancesASixthAndGrowsTheSegmentByASixth) {
    ground(-50, 50, -50, 50);
    makeCube();
    startRun();
    // Lets the start pass, so that the frame measured below is an ordinary one.
    frames(3);
    SceneObject* seg = cube->previousLine.get();
    ASSERT_NE(seg, nullptr);
    const Vector3 cubeBefore = cubePos();
    const Vector3 centreBefore = seg->transform().position();
    const float lengthBefore = seg->transform().localScale().z;
    frame();
    EXPECT_NEAR(cubePos().x - cubeBefore.x, 1.0f / 6, kEps);
    EXPECT_NEAR(seg->transform().localScale().z - lengthBefore, 1.0f / 6, kEps);
    // The rear end stays put while the length grows by 1/6, so the centre moves half as far, 1/12.
    EXPECT_NEAR(seg->transform().position().x - centreBefore.x, 1.0f / 12, kEps);
    EXPECT_EQ(seg->transform().localScale().x, 1);
    EXPECT_EQ(seg->transform().localScale().y, 1);
}

TEST_F(PlayerLine, TurnSegmentsStartAtTheRearFaceAndKeepTheirRearEnd) {
    ground(-50, 50, -50, 50);
    makeCube();
    startRun();
    frames(12);
    tapNextFrame();
    frame();
    // The tap frame moves the cube first, then turns it.
    const Vector3 corner = cubePos();
    frames(19);
    ASSERT_EQ(cube->previousLines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        SceneObject* seg = cube->previousLines[i].get();
        const engine::Transform& t = seg->transform();
        const Vector3 h = t.forward();
        // The segment's length is its z scale, so half of it back along the heading from the
        // centre gives the rear end.
        const Vector3 rear = t.position() - h * (0.5f * t.localScale().z);
        const Vector3 laidAt = i == 0 ? Vector3(0, 0.5f, 0) : corner;
        // Laid from the rear face: half a cube behind where the turn happened.
        expectNear(rear, laidAt - h * 0.5f, 1e-3f);
        EXPECT_EQ(seg->tag(), "line");
        EXPECT_EQ(seg->transform().parent(), nullptr);
        EXPECT_FALSE(seg->getComponent<engine::BoxCollider>()->enabled());
        EXPECT_EQ(seg->getComponent<engine::MeshRenderer>()->sharedMaterial(), lineMaterial);
    }
    // The turn's own growth plus the tap frame's put the front end two steps past the cube's rear
    // face; from then on both advance together.
    const engine::Transform& last = cube->previousLine->transform();
    // The front end is the mirror of the rear: half a length ahead of the centre.
    const Vector3 front = last.position() + last.forward() * (0.5f * last.localScale().z);
    EXPECT_NEAR(Vector3::distance(front, cubePos() - last.forward() * 0.5f), 2.0f / 6, 1e-3f);
}

TEST_F(PlayerLine, EveryTapInputTurnsAndOthersDoNot) {
    struct Case {
        const char* label;
        void (*press)();
        bool turns;
    };
    const Case cases[] = {
        {"left mouse", [] { engine::Input::tap(); }, true},
        {"up arrow", [] { engine::Input::tapKey(engine::KeyCode::UpArrow); }, true},
        {"space", [] { engine::Input::tapKey(engine::KeyCode::Space); }, true},
        {"touch",
         [] {
             engine::Input::addTouch({1, {10, 10}, engine::Input::Touch::Phase::Began});
         },
         true},
        {"down arrow", [] { engine::Input::tapKey(engine::KeyCode::DownArrow); }, false},
        {"right mouse", [] { engine::Input::pressMouse(1, {}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh engine, so the cube of the case before is forgotten here and
        // makeCube supplies a new one.
        engine::Engine::instance().reset();
        cube = nullptr;
        ground(-50, 50, -50, 50);
        makeCube();
        startRun();
        frame();
        c.press();
        frame();
        // The start alone leaves 2; an input that counts as a tap adds one more.
        EXPECT_EQ(cube->turnLoop, c.turns ? 3 : 2);
    }
}

TEST_F(PlayerLine, NoTurnInTheAirAndLandingStartsAnUnlistedSegment) {
    // Ground, a gap of 3 units, ground again.
    ground(-5, 5, -5, 5);
    // The first ground ends at x = 5 and this one begins at x = 8.
    ground(8, 60, -5, 5);
    makeCube();
    startRun();
    frames(40);  // x = 0.33 + 40/6, over the gap
    // With half a cube on either side of the centre, the rear leaves the first ground at x = 5.5
    // and the front reaches the second at 7.5. The window keeps 0.1 clear of both, and the
    // expected 7.0 lies inside it.
    ASSERT_GT(cubePos().x, 5.6f);
    ASSERT_LT(cubePos().x, 7.4f);
    EXPECT_FALSE(cube->isGrounded());
    EXPECT_EQ(cube->previousLine, nullptr);
    EXPECT_TRUE(cube->inAir);
    tapNextFrame();
    frame();
    EXPECT_EQ(cube->turnLoop, 2) << "a tap in the air does nothing";
    expectNear(heading(), {1, 0, 0});
    // Together with the tap frame this is 11 steps, from about x = 7.0 to 8.8, which is over the
    // second ground.
    frames(10);
    ASSERT_TRUE(cube->isGrounded());
    ASSERT_NE(cube->previousLine, nullptr);
    // The list holds only segments laid by turns. The one laid on landing becomes previousLine
    // without being added, so the start's segment is still the only entry.
    EXPECT_EQ(cube->previousLines.size(), 1u);
    EXPECT_NE(cube->previousLine, cube->previousLines.front());
    EXPECT_EQ(cube->previousLine->tag(), "line");
    tapNextFrame();
    frame();
    EXPECT_EQ(cube->turnLoop, 3) << "back on the ground, taps turn again";
}

TEST_F(PlayerLine, ObstacleBreaksTheCubeOnce) {
    ground(-50, 50, -50, 50);
    makeCube(true);
    makeLevel();
    // One unit wide, so its near face is at x = 5.5 and the cube's front meets it when the centre
    // is at 5.0.
    box("Wall", {6, 0.5f, 0}, {1, 1, 4}, false, "obstacle");
    startRun();
    // Enough for about 10 units, so a cube that was not stopped would be well past the wall.
    frames(60);
    EXPECT_FALSE(cube->isAlive);
    EXPECT_TRUE(gm->gameOver);
    EXPECT_TRUE(cube->rb->isKinematic());
    EXPECT_TRUE(cubeObj->getComponent<engine::BoxCollider>()->isTrigger());
    const float stoppedAt = cubePos().x;
    // Contact comes at 5.0; the rest leaves room for a few steps of 1/6 before the cube stops.
    EXPECT_LT(stoppedAt, 5.6f);

    std::vector<SceneObject*> pieces;
    // Debris is told apart by its rigid body. The cube has one too and is left out by its address.
    for (auto& o : engine::World::current().objects())
        if (o.get() != cubeObj && o->getComponent<engine::RigidBody>()) pieces.push_back(o.get());
    ASSERT_EQ(pieces.size(), 4u);
    int triggers = 0;
    for (SceneObject* p : pieces) {
        triggers += p->getComponent<engine::BoxCollider>()->isTrigger();
        EXPECT_FALSE(p->getComponent<engine::RigidBody>()->isKinematic());
        EXPECT_EQ(p->getComponent<engine::MeshRenderer>()->sharedMaterial(), lineMaterial);
    }
    EXPECT_EQ(triggers, 2) << "two pieces fall through, two stay solid";

    // Called directly, since the stopped cube will not run into the wall again.
    cube->CrashDeath();
    frames(30);
    EXPECT_EQ(cubePos().x, stoppedAt) << "a crashed cube stays where it stopped";
    int bodies = 0;
    for (auto& o : engine::World::current().objects())
        bodies += o->getComponent<engine::RigidBody>() != nullptr;
    // The cube's own body plus the four pieces of the first crash.
    EXPECT_EQ(bodies, 5) << "a second crash adds no debris";
}

TEST_F(PlayerLine, CrashDebrisLiesAroundTheCubeTwoFallingThrough) {
    ground(-50, 50, -50, 50);
    makeCube(true);
    makeLevel();
    startRun();
    frames(5);
    // Read just before the crash. No frame runs between the crash and the checks, so the pieces
    // are still where they were placed.
    const Vector3 at = cubePos();
    cube->CrashDeath();
    struct Piece {
        Vector3 offset;
        bool trigger;
    };
    // Offsets from the cube's centre, in the order in which the world lists the pieces.
    const Piece expected[] = {
        {{0, 0, 0}, true}, {{-0.3f, 0, -0.2f}, false}, {{0, 0, 0}, true}, {{0.3f, 0, 1}, false}};
    std::vector<SceneObject*> pieces;
    for (auto& o : engine::World::current().objects())
        if (o.get() != cubeObj && o->getComponent<engine::RigidBody>()) pieces.push_back(o.get());
    // Must hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(pieces.size(), std::size(expected));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i + 1);
        expectNear(pieces[i]->transform().position(), at + expected[i].offset);
        EXPECT_EQ(pieces[i]->transform().localScale(), Vector3(1, 1, 1));
        EXPECT_EQ(pieces[i]->getComponent<engine::BoxCollider>()->isTrigger(), expected[i].trigger);
        EXPECT_TRUE(pieces[i]->getComponent<engine::RigidBody>()->useGravity());
    }
}

TEST_F(PlayerLine, ACrashAfterTheFinishChangesNothing) {
    ground(-50, 50, -50, 50);
    makeCube(true);
    makeLevel();
    volume("End", {3, 0.5f, 0}, "last");
    startRun();
    frames(30);
    ASSERT_FALSE(cube->isAlive);
    const std::size_t objects = engine::World::current().objects().size();
    cube->CrashDeath();
    EXPECT_EQ(engine::World::current().objects().size(), objects) << "no debris";
    // A crash makes the body kinematic and the collider a trigger, so both still being off shows
    // that the call had no effect.
    EXPECT_FALSE(cube->rb->isKinematic());
    EXPECT_FALSE(cubeObj->getComponent<engine::BoxCollider>()->isTrigger());
    EXPECT_EQ(gm->levelPercentage, 100);
}

TEST_F(PlayerLine, FallVolumeEndsTheRunButTheCubeRunsOnAndStillBreaks) {
    ground(-50, 50, -50, 50);
    makeCube(true);
    makeLevel();
    volume("Pit", {3, 0.5f, 0}, "fell");
    box("Wall", {12, 0.5f, 0}, {1, 1, 4}, false, "obstacle");
    startRun();
    // About 5 units: past the pit at 3, but short of the wall, whose near face is at 11.5.
    frames(30);
    EXPECT_TRUE(gm->gameOver);
    EXPECT_TRUE(cube->isAlive) << "a fall leaves the cube running";
    EXPECT_GT(cubePos().x, 4.5f);
    frames(40);
    EXPECT_FALSE(cube->isAlive);
    // The cube's front meets the wall with the centre at 11.0, so this allows the same 0.6 of
    // overrun as the plain crash test.
    EXPECT_LT(cubePos().x, 11.6f);
}

TEST_F(PlayerLine, FallenCubeDropsOffTheTrackLayingNothing) {
    ground(-5, 5, -5, 5);
    makeCube(true);
    makeLevel();
    volume("Edge", {5.5f, 0.5f, 0}, "fell");
    startRun();
    // Fifteen units of running on ground that ends at x = 5, so the cube spends most of the time
    // falling.
    frames(90);
    EXPECT_TRUE(gm->gameOver);
    EXPECT_LT(cubePos().y, -1.0f) << "falls under gravity";
    EXPECT_GT(cubePos().x, 14.0f) << "and keeps running";
    EXPECT_EQ(cube->previousLine, nullptr);
    // Only the start's segment: without a landing no new one is laid.
    EXPECT_EQ(cube->previousLines.size(), 1u);
}

TEST_F(PlayerLine, GemsAndCrownsReachTheLevelController) {
    ground(-50, 50, -50, 50);
    makeCube();
    makeLevel();
    SceneObject* gem = volume("Gem", {3, 0.5f, 0}, "coin", {1, 1, 1});
    // Gives the gem something to hide, which is how its being taken is checked below.
    gem->addComponent<engine::MeshRenderer>();
    SceneObject* crown = volume("Crown", {6, 0.5f, 0}, "crown", {1, 1, 1});
    crown->addComponent<engine::MeshRenderer>();
    startRun();
    frames(60);
    EXPECT_EQ(gm->coinsCollected, 1);
    EXPECT_EQ(gm->starsCollected, 1);
    // The count belongs to the class and not to gm, so it has to be zero when the test begins.
    EXPECT_EQ(GameManager::checkpointCount, 1);
    EXPECT_FALSE(gem->getComponent<engine::MeshRenderer>()->enabled());
    EXPECT_EQ(crown->getComponent<engine::BoxCollider>(), nullptr) << "a crown cannot be taken twice";
    EXPECT_FALSE(gm->gameOver);
}

TEST_F(PlayerLine, LastVolumeCompletesTheRunAndStopsTheCube) {
    ground(-50, 50, -50, 50);
    makeCube();
    makeLevel();
    volume("End", {5, 0.5f, 0}, "last");
    startRun();
    frames(60);
    EXPECT_TRUE(gm->gameOver);
    EXPECT_EQ(gm->levelPercentage, 100);
    EXPECT_FALSE(cube->isAlive);
    const Vector3 stopped = cubePos();
    // A cube still running would move more than 1.6 units in this time.
    frames(10);
    EXPECT_EQ(cubePos(), stopped);
}

TEST_F(PlayerLine, CompleteVolumeStopsTurnsAndTheCamera) {
    ground(-50, 50, -50, 50);
    makeCube();
    makeLevel();
    volume("Run-out", {3, 0.5f, 0}, "complete");
    startRun();
    // Switched on by hand, so that finding it off later shows the volume did it.
    cam->camMove = true;
    frames(30);
    EXPECT_FALSE(cube->allowTurn);
    EXPECT_FALSE(cam->camMove);
    tapNextFrame();
    frame();
    EXPECT_EQ(cube->turnLoop, 2);
    EXPECT_TRUE(cube->isAlive) << "the cube runs on straight";
}

TEST_F(PlayerLine, PercentageFollowsTheMusicWhileAliveAndStopsWhenTheRunEnds) {
    ground(-50, 50, -50, 50);
    makeCube();
    makeLevel();
    // The percentage has to be worked out even when there is no text to show it in.
    gm->percentageText = nullptr;
    frame();
    gm->musicSource->setTime(15);
    frame();
    // 15 seconds giving 25 percent means a clip of 60 seconds.
    EXPECT_EQ(gm->levelPercentage, 25) << "updated before the run starts too";
    cube->StartMovement();
    cube->FallDeath();
    // Half the clip: a level still counting would now report 50.
    gm->musicSource->setTime(30);
    frames(2);
    EXPECT_EQ(gm->levelPercentage, 25);
}

TEST_F(PlayerLine, SpeedAndTurnLoopCanBeSetFromScenes) {
    makeCube();
    cube->SetCustomSpeed(14);
    // Has to come before StartMovement, which reads the loop value to choose the first heading.
    cube->SetTurnLoop(2);
    EXPECT_EQ(cube->CurrentCubeSpeed(), 14);
    cube->StartMovement();
    // An even loop heads +Z.
    expectNear(heading(), {0, 0, 1});
}
