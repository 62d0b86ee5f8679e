// The small effect components: jump flash, bloom switch, loudness meter, area loader, mesh
// combiner. One fixture, one block each.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Material.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessLayer.h"
#include "engine/render/ProceduralMesh.h"
#include "game/level/AddPP.h"
#include "game/level/AssetLoaderCam.h"
#include "game/level/AudioCalculator.h"
#include "game/level/JumpEffect.h"
#include "game/level/LineFixture.h"
#include "game/level/MeshCombiner.h"
#include "game/level/PostProcessProfile.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// Movers are stepped by hand and not driven by the line, so each test decides which object enters
// a volume and when.
class LevelEffects : public LineFixture {
protected:
    // A kinematic mover that walks through `pad` along +Z.
    SceneObject* mover(const char* name, const char* tag = "Untagged") {
        SceneObject* o = SceneObject::create(name);
        o->setTag(tag);
        o->transform().setPosition({0, 0.5f, -2});
        o->addComponent<engine::BoxCollider>();
        // Kinematic, so gravity and contacts do not shift it and its position comes from walk()
        // alone.
        o->addComponent<engine::RigidBody>()->setIsKinematic(true);
        return o;
    }
    // The default 30 steps of 0.2 carry a mover from z = -2 to z = 4, right through a volume at z
    // = 0. A frame follows each short step so that the overlap is noticed; one long translate
    // could skip a pad only 0.2 deep.
    void walk(SceneObject* o, int n = 30) {
        for (int i = 0; i < n; ++i) {
            o->transform().translate({0, 0, 0.2f});
            frame();
        }
    }
};

TEST_F(LevelEffects, JumpFlashRunsOnlyForJumpOnAndEndsOnTheEffectColour) {
    auto flashMat = std::make_shared<engine::Material>();
    flashMat->color = engine::Color(1, 0, 0, 1);
    SceneObject* pad = volume("Pad", {0, 0.5f, 0}, "Untagged", {4, 4, 0.2f});
    auto* fx = pad->addComponent<JumpEffect>();
    fx->effectMat = flashMat;
    fx->effectParticles = templateOf("Burst", {{{"type", "ParticleEffect"}}});

    SceneObject* other = mover("Runner");
    other->addComponent<engine::MeshRenderer>()->setSharedMaterial(lineMaterial);
    // The jumper below takes the same path over the same pad, so an untouched objMaterial here
    // comes down to the object's name and not to a missed contact.
    walk(other);
    EXPECT_FALSE(fx->objMaterial);
    EXPECT_EQ(countNamed("Burst"), 0);

    SceneObject* jumper = mover("Jump(on)");
    jumper->addComponent<engine::MeshRenderer>()->setSharedMaterial(lineMaterial);
    // 15 steps of 0.2 end at z = 1, just past the pad. The 40 frames that follow let the flash
    // finish before its colour is read.
    walk(jumper, 15);
    ASSERT_TRUE(fx->objMaterial);
    EXPECT_EQ(countNamed("Burst"), 1);
    frames(40);
    const engine::Material* drawn = jumper->getComponent<engine::MeshRenderer>()->drawMaterial();
    // The renderer must draw with the material held in objMaterial. Tinting lineMaterial instead
    // would recolour every renderer that shares it.
    EXPECT_EQ(drawn, fx->objMaterial.get());
    EXPECT_NEAR(drawn->color.r, 1, 1e-4f);
    EXPECT_NEAR(drawn->color.g, 0, 1e-4f);
    EXPECT_NEAR(lineMaterial->color.g, 1, 1e-4f) << "the shared material is left alone";
}

TEST_F(LevelEffects, BloomStartsOffAndComesOnForAddPP) {
    SceneObject* camObj = SceneObject::create("Main Camera");
    camObj->setTag("MainCamera");
    camObj->addComponent<engine::Camera>();
    auto* layer = camObj->addComponent<engine::PostProcessLayer>();
    auto profile = std::make_shared<PostProcessProfile>();
    // Starts true so that the false expected below can only come from activating the gate.
    profile->bloom = true;

    SceneObject* gate = SceneObject::create("Gate");
    // Stays inactive until the collider and the profile are set, because the component acts on
    // PPProfile at activation: bloom is expected off straight after setActive(true), before any
    // frame has run.
    gate->setActive(false);
    gate->transform().setPosition({0, 0.5f, 0});
    auto* box = gate->addComponent<engine::BoxCollider>();
    box->setIsTrigger(true);
    box->setSize({4, 4, 0.2f});
    gate->addComponent<AddPP>()->PPProfile = profile;
    gate->setActive(true);
    EXPECT_FALSE(profile->bloom);
    EXPECT_FALSE(layer->bloom);

    walk(mover("Other"));
    EXPECT_FALSE(profile->bloom);
    walk(mover("Tagged", "AddPP"));
    EXPECT_TRUE(profile->bloom);
    EXPECT_TRUE(layer->bloom);
}

// An unknown key makes fromJson fail with an error naming both file and field, so a typo can be
// traced. A wrong type fails as well: 1 is not taken for a boolean.
TEST_F(LevelEffects, ProfileFilesRefuseUnknownFields) {
    std::string error;
    EXPECT_TRUE(PostProcessProfile::fromJson({{"bloom", true}}, "profiles/A.json", error));
    EXPECT_FALSE(PostProcessProfile::fromJson({{"glow", true}}, "profiles/A.json", error));
    EXPECT_NE(error.find("profiles/A.json"), std::string::npos);
    EXPECT_NE(error.find("glow"), std::string::npos);
    EXPECT_FALSE(PostProcessProfile::fromJson({{"bloom", 1}}, "profiles/A.json", error));
}

TEST_F(LevelEffects, LoudnessMeterLogsDecibelsEveryFrame) {
    SceneObject* o = SceneObject::create("Meter");
    o->setActive(false);
    auto* src = o->addComponent<engine::AudioSource>();
    src->playOnAwake = false;
    // One second of a constant 0.5, mono, so the window of 1024 samples holds the same values
    // wherever in the clip it is taken.
    src->setClip(engine::AudioClip::fromSamples(std::vector<float>(44100, 0.5f), 1, 44100, "dc"));
    auto* meter = o->addComponent<AudioCalculator>();
    meter->source = src;
    o->setActive(true);
    engine::LogCapture log;
    frame();
    EXPECT_EQ(meter->samples.size(), 1024u);
    int lines = 0;
    // The length test must come first: size() - 2 is unsigned and would wrap for a one-character
    // message, making substr throw.
    for (const auto& l : log.lines())
        if (l.msg.size() > 2 && l.msg.substr(l.msg.size() - 2) == "db") ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(LevelEffects, AreaLoaderShowsEveryAreaForItsTimeThenRestoresAndSwitchesOff) {
    SceneObject* hidden = SceneObject::create("Hidden");
    hidden->setActive(false);
    SceneObject* shown = SceneObject::create("Shown");
    SceneObject* loaderObj = SceneObject::create("Loader");
    loaderObj->setActive(false);
    auto* loader = loaderObj->addComponent<AssetLoaderCam>();
    // One area starts hidden and the other shown, so restoring has to bring back each former
    // state; hiding the whole list would fail.
    loader->hiddenAreas = {hidden, shown};
    loader->loadTime = 0.5f;
    loaderObj->setActive(true);
    frame();  // start, routine waits a frame
    EXPECT_FALSE(hidden->activeSelf());
    frame();
    EXPECT_TRUE(hidden->activeSelf());
    frames(20);
    EXPECT_TRUE(hidden->activeSelf()) << "still within loadTime";
    frames(20);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(shown->activeSelf()) << "what was shown stays shown";
    EXPECT_FALSE(loaderObj->activeSelf());
}

TEST_F(LevelEffects, MeshCombinerBakesItselfAndItsChildrenInWorldSpace) {
    SceneObject* root = SceneObject::create("Track");
    root->addComponent<engine::MeshRenderer>();
    SceneObject* child = SceneObject::create("Piece", &root->transform());
    child->transform().setLocalPosition({5, 0, 0});
    child->addComponent<engine::MeshRenderer>();
    auto* c = root->addComponent<MeshCombiner>();
    engine::LogCapture log;
    c->CombineMeshes();
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Trackis combining 2 meshes"));
    ASSERT_TRUE(c->combinedMesh());
    const auto& cube = engine::ProceduralMesh::cached(engine::MeshId::Cube);
    EXPECT_EQ(c->combinedMesh()->vertices.size(), 2 * cube.vertices.size());
    float maxX = -1e9f;
    for (const auto& v : c->combinedMesh()->vertices) maxX = std::max(maxX, v.position.x);
    // The cube mesh reaches 0.5 from its centre, so the child at x = 5 reaches 5.5 in world space.
    // Vertices left in the child's own space would stop at 0.5.
    EXPECT_NEAR(maxX, 5.5f, 1e-4f);
}

}  // namespace
