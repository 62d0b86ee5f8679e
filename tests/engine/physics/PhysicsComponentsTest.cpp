#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
struct Contacts : Behaviour {
    std::vector<std::string> triggers, collisions;
    void onTriggerEnter(Collider& other) override { triggers.push_back(other.name()); }
    void onCollisionEnter(const Collision& c) override { collisions.push_back(c.gameObject->name()); }
};

class PhysicsComponents : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Physics::install();
    }
    SceneObject* box(const char* name, Vector3 pos, Vector3 size, bool trigger = false, int layer = 0) {
        SceneObject* o = SceneObject::create(name);
        o->setLayer(layer);
        o->transform().setPosition(pos);
        auto* c = o->addComponent<BoxCollider>();
        c->setSize(size);
        c->setIsTrigger(trigger);
        return o;
    }
};
}  // namespace

TEST_F(PhysicsComponents, TransformDrivenCubeEntersThinTriggerOnceAndHooksReachBothSides) {
    SceneObject* gate = box("Gate", {0, 0.5f, 10}, {4, 4, 0.1f}, true);
    auto* gateProbe = gate->addComponent<Contacts>();
    SceneObject* cube = box("Cube", {0, 0.5f, 0}, {1, 1, 1});
    auto* rb = cube->addComponent<RigidBody>();
    rb->setIsKinematic(true);
    auto* probe = cube->addComponent<Contacts>();
    // 60 units a second, moved by the transform every frame as the player line does.
    for (int i = 0; i < 30; ++i) {
        cube->transform().translate({0, 0, 1});
        frame();
    }
    EXPECT_EQ(probe->triggers, std::vector<std::string>{"Gate"});
    EXPECT_EQ(gateProbe->triggers, std::vector<std::string>{"Cube"});
}

TEST_F(PhysicsComponents, TeleportSkipsTriggersOnTheWay) {
    box("Gate", {0, 0.5f, 10}, {4, 4, 0.1f}, true);
    SceneObject* cube = box("Cube", {0, 0.5f, 0}, {1, 1, 1});
    auto* rb = cube->addComponent<RigidBody>();
    rb->setIsKinematic(true);
    auto* probe = cube->addComponent<Contacts>();
    frames(2);
    rb->teleport({0, 0.5f, 20});
    frames(3);
    EXPECT_TRUE(probe->triggers.empty());
}

TEST_F(PhysicsComponents, FallingBoxCollidesWithGroundAndRestsOnIt) {
    box("Ground", {0, -0.5f, 0}, {10, 1, 10}, false, 8);
    SceneObject* b = box("Crate", {0, 3, 0}, {1, 1, 1});
    b->addComponent<RigidBody>();
    auto* probe = b->addComponent<Contacts>();
    frames(180);
    EXPECT_EQ(probe->collisions, std::vector<std::string>{"Ground"});
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.01f);
    auto hit = Physics::raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask::layer(8));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "Ground") << "the mask leaves the crate out";
}

TEST_F(PhysicsComponents, DeactivatedColliderTouchesNothingAndDestroyedOneGoes) {
    SceneObject* gate = box("Gate", {0, 0.5f, 3}, {4, 4, 0.1f}, true);
    SceneObject* cube = box("Cube", {0, 0.5f, 0}, {1, 1, 1});
    cube->addComponent<RigidBody>()->setIsKinematic(true);
    auto* probe = cube->addComponent<Contacts>();
    gate->setActive(false);
    for (int i = 0; i < 10; ++i) {
        cube->transform().translate({0, 0, 1});
        frame();
    }
    EXPECT_TRUE(probe->triggers.empty());
    std::size_t before = Physics::world().bodyCount();
    destroy(gate);
    frame();
    EXPECT_EQ(Physics::world().bodyCount(), before - 1);
}
