/*
 * Feeds JSON scenes through the same parse, build and finish steps as a load, then reads component
 * fields back to prove that the scene text reached them. The fixture's load stops at the first
 * step that fails and hands back the error text, while find fetches a component by object name.
 * Names matter because some components rename their object once the first frame has run, so
 * lookups after that frame use the new name. The last test skips scenes and drives one component's
 * start by hand.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/SceneFile.h"
#include "engine/physics/RigidBody.h"
#include "game/camera/CameraTranistion.h"
#include "game/camera/camPos.h"
#include "game/level/CubeController.h"
#include "game/level/FinishLine.h"
#include "game/level/MusicStart.h"
#include "game/level/checkpointLoop.h"
#include "game/level/cubeSpeed.h"
#include "game/level/hideTime.h"
#include "game/level/playAnimation.h"
#include "game/level/skins.h"
#include "game/level/teleport.h"
#include "support/EngineFixture.h"

using engine::SceneObject;

namespace {

class LevelSceneLoad : public EngineFixture {
protected:
    // Parses and builds a scene document, then runs its creation hooks as a load does.
    bool load(const nlohmann::json& scene, std::string& error) {
        // Parsing yields a description only; no object exists until build turns it into a tree. A
        // false return may come from either step, and error then says why.
        auto data =
            engine::SceneFile::parseJson(scene, "scenes/Test.json", engine::SceneFile::Kind::Scene, error);
        if (!data) return false;
        std::vector<SceneObject*> roots;
        if (!engine::SceneFile::build(*data, roots, error)) return false;
        // Hooks run after the whole scene is built, so a reference to an object listed later in
        // the file can already be resolved.
        for (SceneObject* r : roots) engine::World::current().finishConstruction(*r);
        return true;
    }
    template <class T>
    static T* find(const char* name) {
        // A missing object and a missing component both come back as null, so a null result does
        // not tell which one was absent.
        SceneObject* o = engine::World::current().find(name, true);
        return o ? o->getComponent<T>() : nullptr;
    }
};

}  // namespace

TEST_F(LevelSceneLoad, LineCameraAndMarkersLoadFromAScene) {
    const nlohmann::json scene = nlohmann::json::parse(R"({
      "name": "Test",
      "objects": [
        {"id": "cube", "name": "Cube", "tag": "Player", "position": [0, 0.5, 0], "components": [
          {"type": "BoxCollider"}, {"type": "RigidBody", "freezeRotation": true},
          {"type": "skins", "name": "Zeus"},
          {"type": "CubeController", "cubeSpeed": 12, "distFromGround": 0.6, "groundLayer": [8, 9],
           "turnLoop": 2}]},
        {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 5.5, -10], "components": [
          {"type": "Camera"},
          {"type": "camPos", "movementType": 0, "player": {"ref": "cube"}, "Smooth": 0.4, "camMove": false}]},
        {"id": "exit", "name": "Exit", "position": [30, 0.5, 0]},
        {"id": "tp", "name": "Portal", "components": [
          {"type": "BoxCollider", "isTrigger": true},
          {"type": "teleport", "teleportLocation": {"ref": "exit"}}]},
        {"id": "ms", "name": "Music", "components": [
          {"type": "BoxCollider", "isTrigger": true},
          {"type": "MusicStart", "startTime": 1.5, "isMain": false, "startOffset": 0.25}]},
        {"id": "fl", "name": "Finish", "components": [
          {"type": "BoxCollider", "isTrigger": true},
          {"type": "FinishLine", "takeDiagonalTurn": true, "stopCam": true, "finishDelay": 2}]},
        {"id": "cm", "name": "Swing", "components": [
          {"type": "CameraTranistion", "Pos": {"ref": "exit"}, "offset": [0, 8, -4], "moveTime": 1,
           "rotateTime": 0.5, "animCurve": [[0, 0], [1, 1]], "forceX": true, "forceY": false}]},
        {"id": "old", "name": "Old", "components": [
          {"type": "cubeSpeed", "newSpeed": 14}, {"type": "hideTime", "Duration": 3},
          {"type": "playAnimation", "animationName": "Spin", "animTime": 2}]},
        {"id": "cp", "name": "Checkpoint1", "components": [{"type": "checkpointLoop", "loop": 3}]}
      ]})");
    std::string error;
    ASSERT_TRUE(load(scene, error)) << error;
    // One frame lets the start hooks run. The offsets, cached components and marker names checked
    // below are read after it.
    frame();

    auto* cube = find<CubeController>("Cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->cubeSpeed, 12);
    EXPECT_EQ(cube->turnLoop, 2);
    // The JSON list [8, 9] becomes one mask holding both layers.
    EXPECT_EQ(cube->groundLayer, engine::LayerMask::layers({8, 9}));
    EXPECT_TRUE(cube->rb);
    // Asserted rather than expected, because the next line dereferences it.
    ASSERT_TRUE(cube->skinInfo);
    EXPECT_EQ(cube->skinInfo->name, "Zeus");

    auto* cam = find<camPos>("Main Camera");
    ASSERT_NE(cam, nullptr);
    // The offset is derived, not stored in the scene: camera (0, 5.5, -10) minus cube (0, 0.5, 0)
    // gives (0, 5, -10).
    EXPECT_EQ(cam->cameraOffset, engine::Vector3(0, 5, -10));
    EXPECT_EQ(cam->baseCamSmooth, 0.4f);

    // Every marker has taken its code as its name.
    auto* tp = find<teleport>("TLP00");
    ASSERT_NE(tp, nullptr);
    // Reading the position through the reference shows that the id "exit" was resolved to the
    // object at x = 30, not just accepted as text.
    EXPECT_EQ(tp->teleportLocation->position(), engine::Vector3(30, 0.5f, 0));
    auto* ms = find<MusicStart>("MS00");
    ASSERT_NE(ms, nullptr);
    EXPECT_EQ(ms->startTime, 1.5f);
    auto* fl = find<FinishLine>("FLN00");
    ASSERT_NE(fl, nullptr);
    EXPECT_TRUE(fl->DiagonalTurn());
    EXPECT_TRUE(fl->StopCam());
    EXPECT_EQ(fl->FinishDelay(), 2);
    auto* cm = find<CameraTranistion>("CM00");
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->offset, engine::Vector3(0, 8, -4));
    EXPECT_EQ(cm->animCurve.keys().size(), 2u);

    // These components leave the object's name as the scene wrote it, so they are found under
    // "Old" and "Checkpoint1".
    EXPECT_EQ(find<cubeSpeed>("Old")->newSpeed, 14);
    EXPECT_EQ(find<hideTime>("Old")->Duration, 3);
    EXPECT_EQ(find<playAnimation>("Old")->animTime, 2);
    EXPECT_EQ(find<checkpointLoop>("Checkpoint1")->loop, 3);
}

// The mask is given as the bare number 8 instead of a list. The load has to fail, and the message
// has to name the field so that a scene author can find it.
TEST_F(LevelSceneLoad, AFieldOfTheWrongKindRefusesTheScene) {
    const nlohmann::json scene = nlohmann::json::parse(R"({
      "objects": [{"id": "cube", "name": "Cube", "components": [
        {"type": "CubeController", "groundLayer": 8}]}]})");
    std::string error;
    EXPECT_FALSE(load(scene, error));
    EXPECT_NE(error.find("groundLayer"), std::string::npos) << error;
}

TEST(PlayAnimationData, AnEmptyCurveBecomesAStraightRamp) {
    playAnimation p;
    // The component has no scene object or frame loop here, so start is called directly and must
    // work without an owner.
    p.start();
    ASSERT_EQ(p.animCurve.keys().size(), 2u);
    // On a straight ramp from (0, 0) to (1, 1) the value equals the time, so t serves as its own
    // expected result.
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) EXPECT_NEAR(p.animCurve.evaluate(t), t, 1e-5f);
    EXPECT_EQ(p.animTime, 1) << "the default duration";

    playAnimation kept;
    // A flat 0.5 tells the two outcomes apart: the default ramp would give 0 at time 0.
    kept.animCurve = engine::AnimationCurve::constant(0, 1, 0.5f);
    kept.start();
    EXPECT_EQ(kept.animCurve.evaluate(0), 0.5f) << "a curve from the scene is left alone";
}
