/*
 * Parses one in-memory scene naming many component types, builds it into the world, then looks
 * three objects up by name and reads fields back. Parsing and building are asserted separately and
 * share one error string, so a failure prints the text of the stage that refused the scene. Most
 * component types are covered by the build succeeding at all; three of them are also inspected for
 * their values.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/SceneFile.h"
#include "game/authoring/MusicTapGenerator.h"
#include "game/level/AssetLoaderCam.h"
#include "game/level/MusicStopper.h"
#include "game/level/ObjectAnimator.h"
#include "support/EngineFixture.h"

using engine::SceneObject;

namespace {

class AnimatedObjectsLoad : public EngineFixture {};

// Every component of the animated objects and the authoring tools loads by its scene names.
TEST_F(AnimatedObjectsLoad, EveryComponentLoadsWithItsFields) {
    // An id is what a ref points at, while the name is what the lookups below use, so both are
    // given and differ in case. Components without fields here, such as AddPP, only have to be
    // accepted by type name.
    const nlohmann::json scene = nlohmann::json::parse(R"({
      "name": "Test",
      "objects": [
        {"id": "door", "name": "Door"},
        {"id": "anim", "name": "Anim", "components": [
          {"type": "BoxCollider", "isTrigger": true},
          {"type": "ObjectAnimator", "animatedObject": {"ref": "door"}, "changePosition": true,
           "changeRotation": false, "changeScale": true, "targetPosition": [1, 2, 3],
           "targetRotation": [0, 90, 0], "targetScale": [2, 2, 2], "animTime": 0.7,
           "curve": [[0, 0], [1, 1]], "X": true, "Y": false, "Z": true,
           "onPosComplete": [], "onRotComplete": [],
           "onScaleComplete": [{"target": "door", "component": "SceneObject", "op": "setActive", "arg": false}]}]},
        {"id": "pad", "name": "Pad", "components": [
          {"type": "JumpEffect", "effectMat": {"asset": "materials/level/Pad"}},
          {"type": "AddPP"}, {"type": "AudioCalculator"},
          {"type": "AudioSource", "playOnAwake": false},
          {"type": "MusicStopper", "startDelay": 30, "playTime": 10},
          {"type": "skinEffect"}, {"type": "GameUpdate"}, {"type": "MeshCombiner"},
          {"type": "AssetLoaderCam", "hiddenAreas": [{"ref": "door"}], "loadTime": 1.5},
          {"type": "tempscrtip"}]},
        {"id": "line", "name": "Line", "components": [
          {"type": "CubeControllerTest", "cubeSpeed": 9, "distFromGround": 0.6, "turn": true},
          {"type": "PathCreator"},
          {"type": "MusicTapGenerator", "applyMusicMotion": true, "musicOffset": 0.25,
           "timestampsText": "1,2,3"}]}
      ]})");
    std::string error;
    auto data =
        engine::SceneFile::parseJson(scene, "scenes/Test.json", engine::SceneFile::Kind::Scene, error);
    ASSERT_TRUE(data) << error;
    // The build call fills this list, but the checks go through the world, as lookups by name do
    // not depend on root order.
    std::vector<SceneObject*> roots;
    ASSERT_TRUE(engine::SceneFile::build(*data, roots, error)) << error;
    auto* a = engine::World::current().find("Anim", true)->getComponent<ObjectAnimator>();
    ASSERT_TRUE(a);
    // The JSON holds the id "door"; reading back the name "Door" proves the reference was resolved
    // to the object itself.
    EXPECT_EQ(a->animatedObject->sceneObject().name(), "Door");
    EXPECT_FLOAT_EQ(a->animTime, 0.7f);
    EXPECT_TRUE(a->X);
    // One binding is listed here and the other two event lists are empty. The test counts the
    // binding without firing it, so the door stays active.
    EXPECT_EQ(a->onScaleComplete.bindings().size(), 1u);
    auto* m = engine::World::current().find("Pad", true)->getComponent<MusicStopper>();
    ASSERT_TRUE(m);
    // The scene leaves skipframes out, so the 1 comes from the component's default, unlike
    // startDelay on the next line.
    EXPECT_FLOAT_EQ(m->skipframes, 1);
    EXPECT_FLOAT_EQ(m->startDelay, 30);
    auto* g = engine::World::current().find("Line", true)->getComponent<MusicTapGenerator>();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->timestampsText, "1,2,3");
}

}  // namespace
