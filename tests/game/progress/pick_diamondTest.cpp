/*
 * Checks that a gem spawns its effect when something tagged Player enters it, except at quality 0,
 * and that the effect goes away after 30 s. The effect is a template built in memory, and the
 * trigger handler is called directly, so no physics step is needed. Quality is reached by name
 * through the static registry, which outlives each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/LoadContext.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/World.h"
#include "engine/data/SceneData.h"
#include "engine/data/Template.h"
#include "engine/physics/BoxCollider.h"
#include "game/progress/pick_diamond.h"
#include "support/EngineFixture.h"

namespace {

// Where no settings page is linked in, a stand-in quality for these tests.
int testQuality = 0;

class PickDiamond : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The field may be registered already, by linked code or by an earlier test, so it is
        // added only when absent.
        if (!engine::StaticRegistry::findField("changeGraphics.quality"))
            engine::StaticRegistry::field("changeGraphics.quality", &testQuality);
        // Remembered for TearDown, because a changed quality would otherwise leak into later
        // tests.
        before = engine::StaticRegistry::findField("changeGraphics.quality")->get();
        auto data = std::make_shared<engine::SceneData>();
        data->file = "templates/effects/Sparkle.json";
        engine::SceneData::ObjectDesc root;
        root.id = "fx";
        root.name = "Sparkle";
        root.hasName = true;
        data->objects.push_back(root);
        // Maps the id to an index in objects; root uses the same index, so both must be 0 for the
        // only object.
        data->ids["fx"] = 0;
        data->root = 0;
        gem = engine::SceneObject::create("Gem");
        gem->transform().setPosition({3, 0.5f, 8});
        // The gem is turned so that the spawn test can tell an effect with no rotation from one
        // that copied the gem's.
        gem->transform().setEulerAngles({0, 45, 0});
        diamond = gem->addComponent<pick_diamond>();
        diamond->PickDiamondEffect = std::make_shared<engine::Template>(data);
    }
    void TearDown() override {
        setQuality(before.get<int>());
        EngineFixture::TearDown();
    }
    void setQuality(int q) {
        engine::PlainContext ctx;
        ASSERT_TRUE(engine::StaticRegistry::findField("changeGraphics.quality")->set(q, ctx));
    }
    // The player's cube passes through the gem.
    void touch(const char* tag) {
        auto* other = engine::SceneObject::create("Cube");
        other->setTag(tag);
        diamond->onTriggerEnter(*other->addComponent<engine::BoxCollider>());
    }
    // Finds the effect by the name given to the template's root object, so the two must match.
    engine::SceneObject* sparkle() const { return engine::World::current().find("Sparkle"); }

    nlohmann::json before;
    engine::SceneObject* gem = nullptr;
    pick_diamond* diamond = nullptr;
};

TEST_F(PickDiamond, LowestGraphicsLevelSpawnsNothing) {
    setQuality(0);
    touch("Player");
    EXPECT_EQ(sparkle(), nullptr);
}

TEST_F(PickDiamond, PlayerSpawnsTheEffectAtTheGemForThirtySeconds) {
    setQuality(2);
    // At a quality that allows effects, only the tag can be what prevents this one.
    touch("obstacle");
    EXPECT_EQ(sparkle(), nullptr) << "only the player takes gems";
    touch("Player");
    engine::SceneObject* fx = sparkle();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform().position(), engine::Vector3(3, 0.5f, 8));
    EXPECT_EQ(fx->transform().rotation(), engine::Quaternion::identity()) << "no rotation of its own";
    EXPECT_EQ(fx->parentObject(), nullptr);
    // The reference turns empty when the object is destroyed, whereas the raw fx pointer must not
    // be used after that.
    engine::Ref<engine::SceneObject> kept(fx);
    // 116 frames of 0.25 s make 29 s, when the effect must still exist; the 5 frames after the
    // check bring it to 30.25 s.
    frames(29 * 4, 0.25);
    EXPECT_TRUE(kept);
    frames(5, 0.25);
    EXPECT_FALSE(kept) << "gone after 30 s";
}

}  // namespace
