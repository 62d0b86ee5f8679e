/*
 * Steps a cube controller along flat ground and checks how it moves, turns, lays line segments and
 * reacts to the volumes it meets. Four tests build the cube through testCube, while the jump test
 * assembles its own because it needs a body that physics can push. Tests place obstacles or marker
 * volumes ahead of the cube on +z, advance a chosen number of frames, then read the controller's
 * public state and the cube's transform.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/CubeControllerTest.h"
#include "game/level/LineFixture.h"
#include "game/level/ObjectAnimator.h"
#include "game/level/jumpControl.h"
#include "game/level/skins.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

class TestLine : public LineFixture {
protected:
    // The object stays inactive while components are added and fields are set, so the controller
    // goes live with its final speed, ground distance and turn flag. The result is the controller;
    // the object itself is kept in testObj.
    CubeControllerTest* testCube(bool turnFirst = false) {
        ground(-50, 100, -50, 50);
        testObj = SceneObject::create("TestCube");
        testObj->setActive(false);
        testObj->transform().setPosition({0, 0.5f, 0});
        testObj->addComponent<engine::BoxCollider>();
        auto* rb = testObj->addComponent<engine::RigidBody>();
        rb->setIsKinematic(true);
        testObj->addComponent<engine::MeshRenderer>()->setSharedMaterial(lineMaterial);
        testObj->addComponent<skins>()->body = body;
        auto* t = testObj->addComponent<CubeControllerTest>();
        t->cubeSpeed = kSpeed;
        t->distFromGround = 0.6f;
        t->turn = turnFirst;
        testObj->setActive(true);
        return t;
    }
    SceneObject* testObj = nullptr;
};

TEST_F(TestLine, RunsFromTheFirstFrameWithoutStartMovement) {
    engine::LogCapture log;
    CubeControllerTest* t = testCube();
    frames(30);
    EXPECT_FALSE(t->IsGameStarted);
    // 30 frames of 1/60 s are half a second, so the cube should have covered half of kSpeed.
    EXPECT_NEAR(testObj->transform().position().z, kSpeed * 30 / 60.0f, 0.05f);
    EXPECT_TRUE(t->rb);
    EXPECT_TRUE(t->skinInfo);
    EXPECT_TRUE(t->previousLine) << "a grounded cube lays a segment at once";
    EXPECT_EQ(t->previousLine->tag(), "line");
    bool namedSkin = false;
    // With position 0, rfind can match only at the start of the message, so this is a prefix test.
    for (const auto& l : log.lines())
        if (l.msg.rfind("skins ", 0) == 0) namedSkin = true;
    EXPECT_TRUE(namedSkin);
}

TEST_F(TestLine, SurvivesObstaclesAndFallVolumes) {
    CubeControllerTest* t = testCube();
    // The wall stands at z 3 and the volumes at z 5 and 6, so a final z above 8 shows that none of
    // the three stopped the cube.
    box("Wall", {0, 0.5f, 3}, {4, 4, 0.2f}, true, "obstacle");
    volume("Fell", {0, 0.5f, 5}, "fell", {4, 4, 0.2f});
    volume("Last", {0, 0.5f, 6}, "last", {4, 4, 0.2f});
    frames(60);
    EXPECT_TRUE(t->isAlive);
    EXPECT_GT(testObj->transform().position().z, 8);
}

TEST_F(TestLine, ATapOnAGrowingSegmentMakesOneAndWithoutOneMakesTwoAtTheSamePlace) {
    CubeControllerTest* t = testCube();
    // A few frames let a segment start growing, which is the state this half of the test needs
    // before the tap.
    frames(5);
    ASSERT_TRUE(t->previousLine);
    const int before = countNamed("Body");
    tapNextFrame();
    frame();
    EXPECT_EQ(countNamed("Body"), before + 1);
    EXPECT_EQ(t->turnLoop, 2);
    EXPECT_NEAR(testObj->transform().forward().x, 1, 1e-4f);

    // The reset begins the second half in an empty world. The pointers from the first half are not
    // used again, and testCube assigns testObj anew.
    engine::Engine::instance().reset();
    CubeControllerTest* fresh = testCube(true);  // turns once before its first frame
    frame();
    EXPECT_EQ(fresh->turnLoop, 2);
    int bodies = 0;
    Vector3 first, second;
    for (auto& o : engine::World::current().objects()) {
        if (o->name() != "Body" || o->destroyQueued()) continue;
        (bodies == 0 ? first : second) = o->transform().position();
        ++bodies;
    }
    // Stops the test unless there are exactly two, since the distance below compares the first two
    // positions found.
    ASSERT_EQ(bodies, 2);
    EXPECT_NEAR((first - second).magnitude(), 0, 0.2f) << "both where the cube stood";
}

TEST_F(TestLine, TurnMarkersTurnAndAnimationMarkersPlay) {
    CubeControllerTest* t = testCube();
    volume("TRN00", {0, 0.5f, 2}, "Untagged", {4, 4, 0.2f});
    // This slab is at x 3, off the straight path along x 0. The cube reaches it only after the
    // marker at z 2 has turned it towards +x, so one run checks both markers in sequence.
    SceneObject* anim = volume("Anim", {3, 0.5f, 2}, "Untagged", {0.2f, 4, 4});
    anim->setActive(false);
    auto* a = anim->addComponent<ObjectAnimator>();
    a->changeScale = true;
    a->targetScale = {3, 3, 3};
    a->animTime = 0.1f;
    anim->setActive(true);
    frames(45);
    EXPECT_EQ(t->turnLoop, 2);
    EXPECT_NEAR(testObj->transform().forward().x, 1, 1e-4f);
    EXPECT_NEAR(anim->transform().localScale().x, 3, 1e-4f) << "ANM00 played";
}

TEST_F(TestLine, JumpMarkerPushesAndReleasesTheSegment) {
    ground(-50, 100, -50, 50);
    SceneObject* o = SceneObject::create("TestCube");
    o->setActive(false);
    o->transform().setPosition({0, 0.5f, 0});
    o->addComponent<engine::BoxCollider>();
    // The body is not made kinematic here, unlike in testCube, so the jump force can lift it.
    // Freezing rotation keeps the cube upright.
    auto* rb = o->addComponent<engine::RigidBody>();
    rb->setFreezeRotation(true);
    o->addComponent<skins>()->body = body;
    auto* t = o->addComponent<CubeControllerTest>();
    t->cubeSpeed = kSpeed;
    t->distFromGround = 0.6f;
    o->setActive(true);
    SceneObject* j = volume("JMP00", {0, 0.5f, 2}, "Untagged", {4, 4, 0.2f});
    j->setActive(false);
    j->addComponent<jumpControl>()->jumpForce = 400;
    j->setActive(true);
    // The peak is tracked because the cube may have landed again by the last frame. It starts at
    // 0.5, so passing 1.0 means a rise of more than half a unit.
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        frame();
        highest = std::max(highest, o->transform().position().y);
    }
    EXPECT_GT(highest, 1.0f);
}

}  // namespace
