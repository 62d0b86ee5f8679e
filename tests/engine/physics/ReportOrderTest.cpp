// The order of a step's reports and of a ray's hits is the world's own rule (BulletWorld.h):
// phase, then when within it, then the first body's id, then the other's; rays nearest first,
// then by id. Each case gives some body a lower id than its creation order would (a freed slot
// is reused), so that neither creation order nor any tree's order can pass for the rule.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;
using Kind = ContactEvent::Kind;

struct Scene {
    PhysicsWorld world;
    std::map<std::string, BodyId> ids;

    BodyId add(const std::string& name, Vector3 position, Vector3 size, bool trigger = false,
               bool rigid = false) {
        BodyDesc d;
        d.position = position;
        d.size = size;
        d.isTrigger = trigger;
        d.hasRigidBody = rigid;
        d.freezeRotation = true;
        return ids[name] = world.create(d);
    }
    // Takes a slot now, to be freed later: the next body made after that gets this low id.
    BodyId hold() { return add("held", {0, -50, 0}, {1, 1, 1}); }
    std::string nameOf(BodyId id) const {
        for (const auto& [name, body] : ids)
            if (body == id) return name;
        return "?";
    }
};

std::string describe(const Scene& s, const ContactEvent& e) {
    return std::string(e.kind == Kind::TriggerEnter ? "trigger " : "collision ") + s.nameOf(e.a) + " " +
           s.nameOf(e.b);
}

struct Case {
    const char* name;
    std::function<void(Scene&)> build;  // makes the bodies and moves them before the step
    std::vector<std::string> reports;   // of the one step that follows
};

TEST(PhysicsWorldReportOrder, AStepsReportsFollowPhaseThenWhenThenIds) {
    const Case cases[] = {
        {"two markers side by side, met at the same moment of a move: lower id first",
         [](Scene& s) {
             s.world.setGravity(Vector3::zero());
             BodyId held = s.hold();
             s.add("right", {1, 0, 5}, {1, 2, 0.1f}, true);
             s.world.destroy(held);
             s.add("left", {-1, 0, 5}, {1, 2, 0.1f}, true);  // takes the held slot
             BodyId cube = s.add("cube", {0, 0, 0}, {3, 1, 1}, false, true);
             s.world.setPose(cube, {0, 0, 10}, Quaternion::identity(), false);
         },
         {"trigger cube left", "trigger cube right"}},
        {"markers along a move: the nearer first, whatever the ids",
         [](Scene& s) {
             s.world.setGravity(Vector3::zero());
             s.add("far", {0, 0, 6}, {2, 2, 0.1f}, true);
             s.add("near", {0, 0, 3}, {2, 2, 0.1f}, true);
             BodyId cube = s.add("cube", {0, 0, 0}, {1, 1, 1}, false, true);
             s.world.setPose(cube, {0, 0, 10}, Quaternion::identity(), false);
         },
         {"trigger cube near", "trigger cube far"}},
        {"pose moves, then collisions, then the step's motion, then end poses, whatever the ids",
         [](Scene& s) {
             // The still body and its volume have the lowest ids, yet come last.
             BodyId still = s.add("still", {20, 0.5f, 0}, {1, 1, 1}, false, true);
             s.world.setKinematic(still, true);
             s.add("volume", {20, 0.5f, 0}, {3, 3, 3}, true);
             s.add("ground", {0, -0.5f, 0}, {10, 1, 40});
             s.add("ahead", {0, 0.5f, 2.6f}, {2, 2, 0.1f}, true);
             s.add("passed", {0, 0.5f, 1}, {2, 2, 0.1f}, true);
             BodyId cube = s.add("cube", {0, 0.5f, 0}, {1, 1, 1}, false, true);
             s.world.setPose(cube, {0, 0.5f, 2}, Quaternion::identity(), false);
             s.world.setVelocity(cube, {0, 0, 50});
         },
         {"trigger cube passed", "collision cube ground", "trigger cube ahead", "trigger still volume"}},
        {"collisions of one step by the dynamic body's id, the lower id first of two dynamic ones",
         [](Scene& s) {
             BodyId held = s.hold();
             s.add("ground", {0, -0.5f, 0}, {10, 1, 10});
             s.add("q", {0.99f, 0.5f, 0}, {1, 1, 1}, false, true);
             s.world.destroy(held);
             s.add("p", {0, 0.5f, 0}, {1, 1, 1}, false, true);  // takes the held slot
         },
         {"collision p ground", "collision p q", "collision q ground"}},
        {"two rigid bodies that could each report their touch: the lower id is the first body",
         [](Scene& s) {
             BodyId held = s.hold();
             BodyId t = s.add("t", {0, 0, 0}, {1, 1, 1}, true, true);
             s.world.setKinematic(t, true);
             s.world.destroy(held);
             BodyId p = s.add("p", {0.5f, 0, 0}, {1, 1, 1}, false, true);  // takes the held slot
             s.world.setKinematic(p, true);
         },
         {"trigger p t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.build(s);
        s.world.step(kStep);
        std::vector<std::string> got;
        for (const ContactEvent& e : s.world.events()) got.push_back(describe(s, e));
        EXPECT_EQ(got, c.reports);
    }
}

TEST(PhysicsWorldReportOrder, RayHitsAtTheSameDistanceComeByIdAfterNearerOnes) {
    Scene s;
    s.add("below", {0, -2.5f, 0}, {4, 1, 4});
    BodyId held = s.hold();
    s.add("east", {0.5f, -0.5f, 0}, {2, 1, 1});
    s.world.destroy(held);
    s.add("west", {-0.5f, -0.5f, 0}, {2, 1, 1});  // takes the held slot
    // Straight down through both overlapping boxes: they are met at the same distance.
    std::vector<std::string> got;
    for (const RayHit& hit : s.world.raycastAll({0, 5, 0}, Vector3::down(), 10))
        got.push_back(s.nameOf(hit.body));
    EXPECT_EQ(got, (std::vector<std::string>{"west", "east", "below"}));
    auto nearest = s.world.raycast({0, 5, 0}, Vector3::down(), 10);
    ASSERT_TRUE(nearest.has_value());
    EXPECT_EQ(s.nameOf(nearest->body), "west");
}

}  // namespace
}  // namespace engine
