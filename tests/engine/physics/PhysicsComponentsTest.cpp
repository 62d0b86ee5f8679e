/*
 * Runs small scenes through the component layer: objects get colliders and rigid bodies, frames
 * are advanced, and then the contacts their behaviours heard, their positions or the answers to
 * rays are checked. Physics is installed after the engine has been set up. Tests that reset the
 * engine for each row of a table therefore install it again before they build anything.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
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
// Writes down the other object's name for each enter report. Lists are used instead of flags so
// that a report given twice shows as a second entry, and the names are copies that do not depend
// on the other object living on.
struct Contacts : Behaviour {
    std::vector<std::string> triggers, collisions;
    void onTriggerEnter(Collider& other) override { triggers.push_back(other.name()); }
    void onCollisionEnter(const Collision& c) override { collisions.push_back(c.gameObject->name()); }
};

class PhysicsComponents : public EngineFixture {
protected:
    // The base class goes first, in the same order as the reset and install pairs further down:
    // engine, then physics.
    void SetUp() override {
        EngineFixture::SetUp();
        Physics::install();
    }
    // Makes a box centred on pos with a collider and no rigid body, so it is static until the
    // caller adds one.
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
        // A frame is 1/60 s and a physics step 0.02 s, so five steps cover six frames and some
        // step finds the cube 2 units further on. It overlaps the gate only while its centre is
        // between 9.45 and 10.55, which such a jump can clear, so the path between two poses has
        // to count too.
        cube->transform().translate({0, 0, 1});
        frame();
    }
    // One entry on each side: staying inside or leaving adds none.
    EXPECT_EQ(probe->triggers, std::vector<std::string>{"Gate"});
    EXPECT_EQ(gateProbe->triggers, std::vector<std::string>{"Cube"});
}

TEST_F(PhysicsComponents, TeleportSkipsTriggersOnTheWay) {
    box("Gate", {0, 0.5f, 10}, {4, 4, 0.1f}, true);
    SceneObject* cube = box("Cube", {0, 0.5f, 0}, {1, 1, 1});
    auto* rb = cube->addComponent<RigidBody>();
    rb->setIsKinematic(true);
    auto* probe = cube->addComponent<Contacts>();
    // Gets past the first step, so that the jump is made by a body the physics already knows at z
    // = 0.
    frames(2);
    // The gate at z = 10 lies halfway along the jump. A teleport has no path, so nothing is
    // entered.
    rb->teleport({0, 0.5f, 20});
    frames(3);
    EXPECT_TRUE(probe->triggers.empty());
}

TEST_F(PhysicsComponents, FallingBoxCollidesWithGroundAndRestsOnIt) {
    box("Ground", {0, -0.5f, 0}, {10, 1, 10}, false, 8);
    SceneObject* b = box("Crate", {0, 3, 0}, {1, 1, 1});
    b->addComponent<RigidBody>();
    auto* probe = b->addComponent<Contacts>();
    // About three seconds, time for the crate to fall 2.5 units and settle. The list must still
    // hold one entry afterwards, so resting contact is not reported as new.
    frames(180);
    EXPECT_EQ(probe->collisions, std::vector<std::string>{"Ground"});
    // The ground's top is at y = 0 and the crate is one unit high, so its centre rests at 0.5.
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
    // The cube passes through z = 3, where the gate would have been entered.
    for (int i = 0; i < 10; ++i) {
        cube->transform().translate({0, 0, 1});
        frame();
    }
    EXPECT_TRUE(probe->triggers.empty());
    // Counted while the gate is switched off. The count drops by one after the destruction, so an
    // inactive collider still keeps its body.
    std::size_t before = Physics::world().bodyCount();
    destroy(gate);
    frame();
    EXPECT_EQ(Physics::world().bodyCount(), before - 1);
}

namespace {
// The ways a collider can take part, each as solid or trigger: static without a rigid body,
// dynamic when the simulation moves it, kinematic when it has a rigid body that forces and gravity
// leave alone.
enum class Kind {
    StaticSolid,
    StaticTrigger,
    DynamicSolid,
    DynamicTrigger,
    KinematicSolid,
    KinematicTrigger
};

bool isTrigger(Kind k) {
    return k == Kind::StaticTrigger || k == Kind::DynamicTrigger || k == Kind::KinematicTrigger;
}
// Static here means exactly that there is no RigidBody component.
bool hasBody(Kind k) { return k != Kind::StaticSolid && k != Kind::StaticTrigger; }
bool isKinematic(Kind k) { return k == Kind::KinematicSolid || k == Kind::KinematicTrigger; }

// An object of that kind, with the rigid body added before or after its collider.
SceneObject* made(const char* name, Kind k, Vector3 at, Vector3 size, bool bodyFirst) {
    SceneObject* o = SceneObject::create(name);
    o->transform().setPosition(at);
    auto addBody = [&] {
        auto* rb = o->addComponent<RigidBody>();
        // Without this, dynamic boxes would start to fall and the overlap would no longer depend
        // on the placement alone.
        rb->setUseGravity(false);
        rb->setIsKinematic(isKinematic(k));
    };
    // For a kind with a body, exactly one of the two addBody calls runs. When the body comes first
    // it exists for a moment without a shape; when it comes last, a static collider has to turn
    // into a moving one. Both must end in the same behaviour.
    if (hasBody(k) && bodyFirst) addBody();
    auto* c = o->addComponent<BoxCollider>();
    c->setSize(size);
    c->setIsTrigger(isTrigger(k));
    if (hasBody(k) && !bodyFirst) addBody();
    return o;
}
}  // namespace

TEST_F(PhysicsComponents, WhichPairsReportAndBothSidesHearIt) {
    struct Case {
        const char* name;
        Kind a, b;
        bool trigger, collision;
    };
    // Two rules give the whole table. A pair with a trigger in it reports a trigger when at least
    // one side has a rigid body. A pair of solids reports a collision when at least one side is
    // dynamic, so two kinematic solids pass through each other in silence.
    const Case cases[] = {
        {"static trigger + static solid", Kind::StaticTrigger, Kind::StaticSolid, false, false},
        {"static trigger + static trigger", Kind::StaticTrigger, Kind::StaticTrigger, false, false},
        {"static trigger + dynamic solid", Kind::StaticTrigger, Kind::DynamicSolid, true, false},
        {"static trigger + kinematic solid", Kind::StaticTrigger, Kind::KinematicSolid, true, false},
        {"static solid + kinematic trigger", Kind::StaticSolid, Kind::KinematicTrigger, true, false},
        {"static trigger + kinematic trigger", Kind::StaticTrigger, Kind::KinematicTrigger, true, false},
        {"static trigger + dynamic trigger", Kind::StaticTrigger, Kind::DynamicTrigger, true, false},
        {"static solid + dynamic solid", Kind::StaticSolid, Kind::DynamicSolid, false, true},
        {"kinematic solid + dynamic solid", Kind::KinematicSolid, Kind::DynamicSolid, false, true},
        {"static solid + kinematic solid", Kind::StaticSolid, Kind::KinematicSolid, false, false},
        {"kinematic solid + kinematic solid", Kind::KinematicSolid, Kind::KinematicSolid, false, false},
    };
    for (const Case& c : cases) {
        for (bool bodyFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (bodyFirst ? ", rigid body added first" : ""));
            // Each row starts from an empty engine, so objects and contacts of the row before
            // cannot take part. The reset comes first and physics is installed into the fresh
            // state.
            Engine::instance().reset();
            Physics::install();
            SceneObject* a = made("A", c.a, {0, 0, 0}, {2, 2, 2}, bodyFirst);
            // B spans y from 0 to 1, inside A's -1 to 1, so the two overlap from the start and no
            // movement is needed for a report.
            SceneObject* b = made("B", c.b, {0, 0.5f, 0}, {1, 1, 1}, bodyFirst);
            auto* pa = a->addComponent<Contacts>();
            auto* pb = b->addComponent<Contacts>();
            // Four frames hold several physics steps, so a report wrongly repeated on a later step
            // would show as an extra entry.
            frames(4);
            EXPECT_EQ(pa->triggers, c.trigger ? std::vector<std::string>{"B"} : std::vector<std::string>{});
            EXPECT_EQ(pb->triggers, c.trigger ? std::vector<std::string>{"A"} : std::vector<std::string>{});
            EXPECT_EQ(pa->collisions,
                      c.collision ? std::vector<std::string>{"B"} : std::vector<std::string>{});
            EXPECT_EQ(pb->collisions,
                      c.collision ? std::vector<std::string>{"A"} : std::vector<std::string>{});
        }
    }
}

TEST_F(PhysicsComponents, AKinematicBodyStaysPutAndStillEntersTriggers) {
    SceneObject* gate = box("Gate", {0, 0, 0}, {3, 3, 3}, true);
    auto* gateProbe = gate->addComponent<Contacts>();
    SceneObject* held = box("Held", {0, 0.5f, 0}, {1, 1, 1});
    auto* rb = held->addComponent<RigidBody>();
    rb->setIsKinematic(true);
    auto* probe = held->addComponent<Contacts>();
    // The control for this test: it stands clear of the gate and falls, which shows that gravity
    // was acting while the held box stayed put.
    SceneObject* loose = box("Loose", {5, 0, 0}, {1, 1, 1});
    loose->addComponent<RigidBody>();
    frames(30);
    EXPECT_NEAR(held->transform().position().y, 0.5f, 1e-5f) << "gravity leaves it alone";
    EXPECT_LT(loose->transform().position().y, -0.5f) << "a dynamic body beside it falls";
    EXPECT_EQ(probe->triggers, std::vector<std::string>{"Gate"});
    EXPECT_EQ(gateProbe->triggers, std::vector<std::string>{"Held"});

    auto* lrb = loose->getComponent<RigidBody>();
    // The box is falling when it is switched, and the speed it has gained must not carry it on.
    // Its height is read right after the switch and compared 30 frames later.
    lrb->setIsKinematic(true);
    float y = loose->transform().position().y;
    frames(30);
    EXPECT_NEAR(loose->transform().position().y, y, 1e-5f) << "switched to kinematic, it stops where it is";
}

TEST_F(PhysicsComponents, APlainForceActsForOneStepAndAnImpulseAtOnce) {
    struct Case {
        ForceMode mode;
        float atOnce, afterOneStep, afterTwo;  // z velocity, mass 2, a push of 10
    };
    // Force: 10 / 2 is an acceleration of 5, and over a step of 0.02 s that gives 0.1.
    // Acceleration leaves mass out: 10 * 0.02 = 0.2. Impulse divides by mass, 10 / 2 = 5, and
    // VelocityChange does not; both act at once, without waiting for a step.
    const Case cases[] = {
        {ForceMode::Force, 0, 0.1f, 0.1f},
        {ForceMode::Acceleration, 0, 0.2f, 0.2f},
        {ForceMode::Impulse, 5, 5, 5},
        {ForceMode::VelocityChange, 10, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Engine::instance().reset();
        Physics::install();
        SceneObject* o = box("Puck", {0, 0, 0}, {1, 1, 1});
        auto* rb = o->addComponent<RigidBody>();
        rb->setUseGravity(false);
        rb->setMass(2);
        rb->addForce({0, 0, 10}, c.mode);
        // Read before a frame has run, so what shows here was applied by addForce itself.
        EXPECT_NEAR(rb->velocity().z, c.atOnce, 1e-5f);
        // A frame as long as one fixed step, so that each call moves the physics on by one step.
        frame(Time::fixedDeltaTime());
        EXPECT_NEAR(rb->velocity().z, c.afterOneStep, 1e-5f);
        frame(Time::fixedDeltaTime());
        // A push with Force or Acceleration lasts for one step. Were it kept, the first row would
        // read 0.2 here.
        EXPECT_NEAR(rb->velocity().z, c.afterTwo, 1e-5f);
    }
}

TEST_F(PhysicsComponents, RaysHitTriggersUnlessToldAndNeverTheColliderTheyStartIn) {
    // The boxes are stacked along y: ground from -1 to 0, zone from 1.5 to 2.5, cube from 3.5 to
    // 4.5. The cube keeps layer 0, so a mask of 8 and 9 leaves it out.
    box("Ground", {0, -0.5f, 0}, {10, 1, 10}, false, 8);
    box("Zone", {0, 2, 0}, {10, 1, 10}, true, 9);
    SceneObject* cube = box("Cube", {0, 4, 0}, {1, 1, 1});
    // A frame runs before the rays are cast, so that the boxes just built are in place for them.
    frame();
    struct Case {
        const char* name;
        Vector3 from;
        LayerMask mask;
        QueryTriggerInteraction triggers;
        const char* hit;  // nullptr: no hit
    };
    // The rays point straight down and are 20 long. One that starts inside a box skips that box
    // and finds the next one below: from the cube the zone, from the zone the ground, and from the
    // ground nothing. The start at y = 3 lies between cube and zone, so with triggers ignored the
    // ground is what remains.
    const Case cases[] = {
        {"from above, triggers count",
         {0, 10, 0},
         LayerMask::layers({8, 9}),
         QueryTriggerInteraction::Collide,
         "Zone"},
        {"triggers left out", {0, 3, 0}, LayerMask::all(), QueryTriggerInteraction::Ignore, "Ground"},
        {"from inside the cube", {0, 4, 0}, LayerMask::all(), QueryTriggerInteraction::Collide, "Zone"},
        {"from inside the trigger", {0, 2, 0}, LayerMask::all(), QueryTriggerInteraction::Collide, "Ground"},
        {"from inside the ground",
         {0, -0.5f, 0},
         LayerMask::all(),
         QueryTriggerInteraction::Collide,
         nullptr},
        {"masked to the ground", {0, 10, 0}, LayerMask::layer(8), QueryTriggerInteraction::Collide, "Ground"},
        {"masked to nothing there",
         {0, 10, 0},
         LayerMask::layer(3),
         QueryTriggerInteraction::Collide,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = Physics::raycast(c.from, {0, -1, 0}, 20, c.mask, c.triggers);
        if (!c.hit) {
            EXPECT_FALSE(hit);
            continue;
        }
        // hit is dereferenced next, so an empty one must stop the test here.
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->name(), c.hit);
    }
    (void)cube;
}

TEST_F(PhysicsComponents, ALayerSwitchedAtRunTimeReachesTheBody) {
    SceneObject* ground = box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    frames(3);  // past the first step, which takes every new pose
    // The ground is still on layer 0. This miss gives the later hit its meaning: the change of
    // layer alone brings it about.
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask::layer(8)));
    ground->setLayer(8);
    frame();
    auto hit = Physics::raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask::layer(8));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "Ground");
    // The old layer has to be gone too; the body moves from 0 to 8 and does not answer to both.
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask::layer(0)));
}

TEST_F(PhysicsComponents, TheOtherSideHearsTheReportUnlessAnEarlierReactionSwitchedItOff) {
    // Every behaviour writes what it heard to one list that outlives the objects.
    struct Listener : Behaviour {
        std::vector<std::string>* heard = nullptr;
        std::function<void(Collider&)> react;
        void onTriggerEnter(Collider& other) override {
            // Written down before react runs, so the list shows the report even when the reaction
            // switches something off.
            heard->push_back(name() + " heard " + other.name());
            if (react) react(other);
        }
    };
    struct Case {
        const char* name;
        std::function<void(Collider&)> react;
        bool gateHears;
    };
    // destroy during a report is only a request, so the gate still hears its side.
    // setActive(false) takes effect at once, and a report not yet delivered to the gate is
    // dropped.
    const Case cases[] = {
        {"nothing done", [](Collider&) {}, true},
        {"the gate's destruction asked for", [](Collider& gate) { destroy(&gate.sceneObject()); }, true},
        {"the gate switched off", [](Collider& gate) { gate.sceneObject().setActive(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::instance().reset();
        Physics::install();
        std::vector<std::string> heard;
        SceneObject* gate = box("Gate", {0, 0, 0}, {3, 3, 3}, true);
        SceneObject* cube = box("Cube", {0, 0.5f, 0}, {1, 1, 1});
        cube->addComponent<RigidBody>()->setIsKinematic(true);
        auto* mover = cube->addComponent<Listener>();  // the rigid body's side is told first
        mover->heard = &heard;
        mover->react = c.react;
        // Two listeners on the gate show that the outcome holds for the whole object: both hear
        // the report, or neither does. They have no react of their own.
        for (int i = 0; i < 2; ++i) gate->addComponent<Listener>()->heard = &heard;
        frames(3);
        // The order is part of the check: the cube's line first, then one line from each of the
        // gate's two listeners, if they are told at all.
        std::vector<std::string> want{"Cube heard Gate"};
        if (c.gateHears) want.insert(want.end(), 2, "Gate heard Cube");
        EXPECT_EQ(heard, want);
    }
}
