/*
 * Checks how a component type publishes its newest member through a static `instance`. Creation on
 * an active object runs awake() at once, which stores the component there; on an inactive object
 * this waits for the first activation. A later creation replaces the earlier one, and the
 * reference reads empty once its component is destroyed, so callers have to test it before use.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "korvex/SingletonComponent.h"
#include "support/EngineFixture.h"

namespace {

class Scoreboard : public KorvexUtils::SingletonComponent<Scoreboard> {};

class Jukebox : public KorvexUtils::SingletonComponent<Jukebox> {
public:
    int awakes = 0;

protected:
    void awake() override {
        // The base call does the publishing; an override that leaves it out would never appear in
        // `instance`.
        SingletonComponent::awake();
        ++awakes;
    }
};

class Singletons : public EngineFixture {};

}  // namespace

TEST_F(Singletons, EmptyUntilOneIsCreated) {
    // Also shows that nothing from an earlier test is still published, although the static lives
    // as long as the process.
    EXPECT_FALSE(Scoreboard::instance);
    auto* board = engine::SceneObject::create("Board")->addComponent<Scoreboard>();
    EXPECT_EQ(Scoreboard::instance.get(), board);
}

TEST_F(Singletons, TheLastCreatedWins) {
    auto* first = engine::SceneObject::create("First")->addComponent<Scoreboard>();
    auto* second = engine::SceneObject::create("Second")->addComponent<Scoreboard>();
    EXPECT_EQ(Scoreboard::instance.get(), second);
    EXPECT_NE(first, second);
    // The earlier one is neither found again nor removed.
    engine::destroy(second);
    // The destruction asked for above is given a frame to take effect before the reference is
    // read.
    frame();
    EXPECT_FALSE(Scoreboard::instance) << "reads empty once gone, never the earlier one";
    EXPECT_TRUE(first->sceneObject().activeSelf());
}

TEST_F(Singletons, EachTypeHasItsOwn) {
    auto* board = engine::SceneObject::create("Board")->addComponent<Scoreboard>();
    auto* box = engine::SceneObject::create("Box")->addComponent<Jukebox>();
    EXPECT_EQ(Scoreboard::instance.get(), board);
    EXPECT_EQ(Jukebox::instance.get(), box);
}

TEST_F(Singletons, ASubclassExtendsCreation) {
    auto* box = engine::SceneObject::create("Box")->addComponent<Jukebox>();
    // No frame is played first: adding a component to an active object wakes it within the call.
    EXPECT_EQ(box->awakes, 1);
    EXPECT_EQ(Jukebox::instance.get(), box);
}

TEST_F(Singletons, AnInactiveObjectPublishesAtItsFirstActivation) {
    auto* earlier = engine::SceneObject::create("Earlier")->addComponent<Jukebox>();
    auto* obj = engine::SceneObject::create("Later");
    obj->setActive(false);
    auto* later = obj->addComponent<Jukebox>();
    // The inactive component exists already but hasn't woken, so the earlier one is still
    // published.
    EXPECT_EQ(Jukebox::instance.get(), earlier);
    obj->setActive(true);
    EXPECT_EQ(Jukebox::instance.get(), later);
    // Creation happens once; turning it off and on again republishes nothing.
    earlier->sceneObject().setActive(false);
    // If awake() ran on each activation, this would put the earlier component back in `instance`.
    earlier->sceneObject().setActive(true);
    EXPECT_EQ(Jukebox::instance.get(), later);
}

TEST_F(Singletons, AReplacedSceneLeavesItEmptyUntilTheNextOne) {
    engine::SceneObject::create("Board")->addComponent<Scoreboard>();
    engine::World::current().destroyAll();
    // Read straight after destroyAll(), with no frame between, so the reference must not hold on
    // to the dead component.
    EXPECT_FALSE(Scoreboard::instance);
    auto* next = engine::SceneObject::create("Board")->addComponent<Scoreboard>();
    EXPECT_EQ(Scoreboard::instance.get(), next);
}
