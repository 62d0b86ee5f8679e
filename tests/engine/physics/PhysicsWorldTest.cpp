/*
 * Runs small physics scenes and checks what a game sees of them: handles, poses, trigger and
 * collision reports, ray hits, forces and body settings. Most tests make their own world, create
 * bodies from the description helpers, advance it by fixed steps or by simulated frames, and
 * gather the reports of each step in a Recorder to count them afterwards. Reports must be taken
 * after every step, which the run helpers do. Poses set between steps are either moves, which meet
 * what lies on the way, or teleports, which do not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Fifty steps a second.
constexpr float kStep = 0.02f;
// A frame is shorter than a step, so some frames run no step at all: six frames hold five steps.
constexpr float kFrame = 1.0f / 60.0f;
using Kind = ContactEvent::Kind;

// Leaves hasRigidBody unset, so the body is static. The position is the middle of the box, as long
// as no centre offset is set.
BodyDesc solid(Vector3 position, Vector3 size = {1, 1, 1}) {
    BodyDesc d;
    d.position = position;
    d.size = size;
    return d;
}

// Still static: being a trigger and having a rigid body are separate settings, and a test that
// wants a moving trigger sets both.
BodyDesc trigger(Vector3 position, Vector3 size = {1, 1, 1}) {
    BodyDesc d = solid(position, size);
    d.isTrigger = true;
    return d;
}

// Adds a rigid body to the solid, so gravity and forces move it unless a test also makes it
// kinematic or turns gravity off.
BodyDesc dynamic(Vector3 position, Vector3 size = {1, 1, 1}) {
    BodyDesc d = solid(position, size);
    d.hasRigidBody = true;
    return d;
}

// Top face at y = 0, long along +Z.
BodyDesc ground() {
    // The middle lies half the height below 0, which puts the top face at y = 0. Along z the box
    // covers -100 to 300. Layer 8 lets ray tests pick the ground out by mask.
    BodyDesc d = solid({0, -0.5f, 100}, {40, 1, 400});
    d.layer = 8;
    return d;
}

// Keeps the reports of a whole run. The world's list covers the latest step, so it has to be
// copied after each step or entries are lost.
struct Recorder {
    std::vector<ContactEvent> all;

    void take(const PhysicsWorld& world) {
        all.insert(all.end(), world.events().begin(), world.events().end());
    }
    // Matches the pair either way round, so callers need not know which body the world puts first.
    int count(Kind kind, BodyId x, BodyId y) const {
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const ContactEvent& e) {
            return e.kind == kind && ((e.a == x && e.b == y) || (e.a == y && e.b == x));
        }));
    }
    int count(Kind kind) const {
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [&](const ContactEvent& e) { return e.kind == kind; }));
    }
};

// Advances by steps alone, with no frames in between; poses set before the call are met in the
// first step.
void runSteps(PhysicsWorld& world, int steps, Recorder& recorder) {
    for (int i = 0; i < steps; ++i) {
        world.step(kStep);
        recorder.take(world);
    }
}

// Frames the way the engine runs them: the fixed steps the accumulator holds, then the frame's
// own update.
class FrameLoop {
public:
    // Only references are kept, so the world and the recorder must outlive the loop.
    FrameLoop(PhysicsWorld& world, Recorder& recorder) : world_(world), recorder_(recorder) {}

    template <class Update>
    void run(int frames, Update update) {
        for (int i = 0; i < frames; ++i) {
            accumulator_ += kFrame;
            // The small tolerance lets a step run when rounding leaves the sum a hair short of it.
            // From zero, the first frame holds 0.0167 and runs nothing; the second holds 0.0333,
            // runs one step and keeps 0.0133; by the sixth frame five steps have run and about
            // nothing is left.
            while (accumulator_ >= kStep - 1e-9) {
                world_.step(kStep);
                recorder_.take(world_);
                accumulator_ -= kStep;
            }
            // The update comes after the frame's steps, so a pose it sets is first seen by a step
            // of a later frame.
            update();
        }
    }

private:
    PhysicsWorld& world_;
    Recorder& recorder_;
    // Time left over carries into the next call of run, so several runs on one loop behave like
    // one long run. It is a double to keep rounding small over many frames.
    double accumulator_ = 0;
};

template <class Update>
void runFrames(PhysicsWorld& world, int frames, Recorder& recorder, Update update) {
    // Each call starts with an empty accumulator; a test that needs the remainder kept between
    // moves holds its own FrameLoop.
    FrameLoop(world, recorder).run(frames, update);
}

// Moves a body forward along +Z by its pose, keeping whatever height physics gave it.
void driveForward(PhysicsWorld& world, BodyId body, float speed, float dt) {
    Vector3 p = world.position(body);
    // The last argument says this is a move and not a teleport, so triggers on the way are met.
    // The height is read back each time, so gravity and contacts still decide it.
    world.setPose(body, {p.x, p.y, p.z + speed * dt}, world.rotation(body), false);
}

// ---------------------------------------------------------------------------------------------
// Bodies

TEST(PhysicsWorldBodies, DestroyedHandlesGoStaleAndTheirSlotComesBackUnderANewGeneration) {
    PhysicsWorld world;
    // A handle that was never given a body is neither valid nor true.
    EXPECT_FALSE(world.valid(BodyId{}));
    EXPECT_FALSE(static_cast<bool>(BodyId{}));

    BodyId first = world.create(solid({0, 0, 0}));
    BodyId second = world.create(solid({3, 0, 0}));
    EXPECT_TRUE(first);
    EXPECT_TRUE(world.valid(first));
    EXPECT_EQ(world.bodyCount(), 2u);

    world.destroy(first);
    // The second call gets a stale handle; the body count of 1 below shows that it took nothing
    // else away.
    world.destroy(first);  // twice is harmless
    EXPECT_FALSE(world.valid(first));
    EXPECT_TRUE(world.valid(second));
    EXPECT_EQ(world.bodyCount(), 1u);

    BodyId reused = world.create(solid({0, 0, 0}));
    // The slot number is used again but the handle differs, so the old handle must not pass for
    // the new body.
    EXPECT_EQ(reused.index, first.index);
    EXPECT_NE(reused, first);
    EXPECT_FALSE(world.valid(first));
    EXPECT_TRUE(world.valid(reused));
}

TEST(PhysicsWorldBodies, StaleHandlesReadDefaultsAndChangeNothing) {
    PhysicsWorld world;
    BodyId body = world.create(dynamic({1, 2, 3}));
    world.destroy(body);
    BodyId other = world.create(dynamic({5, 5, 5}));
    // The new body has to sit in the old one's slot. Otherwise the stale handle would point at an
    // empty place and the checks below would prove little.
    ASSERT_EQ(other.index, body.index);

    // Each of these calls must be dropped: acting on the slot number alone would move, push or
    // change the newcomer.
    world.setPose(body, {9, 9, 9}, Quaternion::identity(), true);
    world.setVelocity(body, {1, 0, 0});
    world.addForce(body, {0, 100, 0}, ForceMode::Impulse);
    world.setTrigger(body, true);
    EXPECT_EQ(world.position(body), Vector3::zero());
    EXPECT_EQ(world.velocity(body), Vector3::zero());

    // The newcomer keeps its own position, velocity and solid state after all the stale calls.
    EXPECT_EQ(world.position(other), Vector3(5, 5, 5));
    EXPECT_EQ(world.velocity(other), Vector3::zero());
    EXPECT_FALSE(world.describe(other).isTrigger);
}

TEST(PhysicsWorldBodies, DescribeReadsBackEverySetting) {
    PhysicsWorld world;
    BodyDesc d = dynamic({1, 2, 3}, {2, 3, 4});
    d.center = {0.5f, 0, 0};
    d.scale = {2, 1, 1};
    d.mass = 3;
    d.layer = 9;
    d.user = 77;
    BodyId body = world.create(d);
    // These four are set after creation, so the description must show the present state and not
    // merely repeat what create was given.
    world.setTrigger(body, true);
    world.setKinematic(body, true);
    world.setUseGravity(body, false);
    world.setFreezeRotationAxes(body, false, true, false);

    BodyDesc back = world.describe(body);
    EXPECT_EQ(back.size, Vector3(2, 3, 4));
    EXPECT_EQ(back.center, Vector3(0.5f, 0, 0));
    EXPECT_EQ(back.scale, Vector3(2, 1, 1));
    EXPECT_FLOAT_EQ(back.mass, 3);
    EXPECT_EQ(back.layer, 9);
    EXPECT_EQ(back.user, 77u);
    EXPECT_TRUE(back.isTrigger);
    EXPECT_TRUE(back.isKinematic);
    EXPECT_FALSE(back.useGravity);
    EXPECT_TRUE(back.freezeRotationY);
    // What reads back is the pose and not the middle of the box, which a centre of 0.5 scaled by 2
    // puts at x = 2.
    EXPECT_NEAR(back.position.x, 1, 1e-5f);
    EXPECT_NEAR(back.position.y, 2, 1e-5f);
    EXPECT_NEAR(back.position.z, 3, 1e-5f);
}

TEST(PhysicsWorldBodies, BadValuesAreRefusedWithAWarning) {
    LogCapture log;
    PhysicsWorld world;
    BodyDesc d = dynamic({0, 0, 0});
    d.layer = 40;
    d.mass = 0;
    BodyId body = world.create(d);
    // At creation there is no earlier value to keep, so a bad layer becomes 0 and a bad mass 1.
    EXPECT_EQ(world.describe(body).layer, 0);
    EXPECT_FLOAT_EQ(world.describe(body).mass, 1);

    world.setLayer(body, 5);
    // Later on a bad value is refused and the last good one stays, here layer 5 and below mass 2.
    world.setLayer(body, -1);
    world.setMass(body, 2);
    world.setMass(body, -4);
    world.setPose(body, {NAN, 0, 0}, Quaternion::identity(), true);
    // An all-zero quaternion describes no rotation and is refused with the same message as the NaN
    // position, which is why that message is counted twice below.
    world.setPose(body, {0, 0, 0}, Quaternion(0, 0, 0, 0), true);
    EXPECT_EQ(world.describe(body).layer, 5);
    EXPECT_FLOAT_EQ(world.describe(body).mass, 2);
    EXPECT_EQ(world.position(body), Vector3::zero());

    const char* expected[] = {
        "physics: layer 40 is outside 0..31; the body is on layer 0",
        "physics: a rigid body's mass must be above 0, not 0.000000; it weighs 1",
        "physics: layer -1 is outside 0..31; the body stays on layer 5",
        "physics: a rigid body's mass must be above 0, not -4.000000; it keeps 2.000000",
        "physics: setPose got a position or rotation that is not a number; the body stays where it is",
    };
    for (const char* msg : expected) EXPECT_TRUE(log.contains(LogLevel::Warning, msg)) << msg;
    EXPECT_EQ(
        log.count(
            LogLevel::Warning,
            "physics: setPose got a position or rotation that is not a number; the body stays where it is"),
        2);
}

TEST(PhysicsWorldBodies, CentreAndScaleOffsetTheBoxFromThePose) {
    PhysicsWorld world;
    // Size 2 scaled by 2 along X is 4 wide; centre 1 scaled by 2 puts it 2 along: it spans 0..4.
    BodyDesc d = solid({0, 0, 0}, {2, 1, 1});
    d.center = {1, 0, 0};
    d.scale = {2, 1, 1};
    BodyId body = world.create(d);
    EXPECT_EQ(world.position(body), Vector3::zero());

    auto fromRight = world.raycast({10, 0, 0}, Vector3::left(), 20);
    ASSERT_TRUE(fromRight);
    // The right face is at x = 4, so the ray from 10 travels 6; from the other side the left face
    // at 0 is 10 away.
    EXPECT_NEAR(fromRight->distance, 6, 1e-4f);
    auto fromLeft = world.raycast({-10, 0, 0}, Vector3::right(), 20);
    ASSERT_TRUE(fromLeft);
    EXPECT_NEAR(fromLeft->distance, 10, 1e-4f);

    // Yaw 90 turns local +X to world -Z, centre included.
    world.setPose(body, {0, 0, 0}, Quaternion::euler(0, 90, 0), true);
    // Turned, the box covers z from -4 to 0, so a ray from z = -10 meets it after 6.
    auto fromBehind = world.raycast({0, 0, -10}, Vector3::forward(), 20);
    ASSERT_TRUE(fromBehind);
    EXPECT_NEAR(fromBehind->distance, 6, 1e-4f);
    // The pose is still the origin although the middle of the box is now at z = -2; the offset
    // must not leak into what position returns.
    Vector3 p = world.position(body);
    EXPECT_NEAR(p.magnitude(), 0, 1e-5f);

    world.setBox(body, {1, 1, 1}, {0, 0, 0});
    world.setScale(body, {1, 1, 1});
    auto unit = world.raycast({0, 0, -10}, Vector3::forward(), 20);
    ASSERT_TRUE(unit);
    // With size and scale back at 1 and no centre offset, the near face is at z = -0.5.
    EXPECT_NEAR(unit->distance, 9.5f, 1e-4f);
}

// Boxes of one size may share their shape underneath; each still keeps its own size.
TEST(PhysicsWorldBodies, ResizingOrDestroyingOneOfTwoEqualBoxesLeavesTheOtherAsItWas) {
    PhysicsWorld world;
    BodyId near = world.create(solid({0, 0, 0}));
    BodyId far = world.create(solid({0, 0, 5}));
    // Casts along x at the given z, so each box is measured alone; -1 stands for a miss.
    auto distanceTo = [&](float z) {
        auto hit = world.raycast({10, 0, z}, Vector3::left(), 20);
        return hit ? hit->distance : -1.0f;
    };
    world.setScale(near, {4, 1, 1});
    // Four wide, the box reaches x = 2 and the ray from 10 travels 8. The other box must still
    // measure 9.5, so its shape may not change along with this one.
    EXPECT_NEAR(distanceTo(0), 8, 1e-4f);
    EXPECT_NEAR(distanceTo(5), 9.5f, 1e-4f);
    world.setScale(near, {1, 1, 1});
    EXPECT_NEAR(distanceTo(0), 9.5f, 1e-4f);
    world.destroy(near);
    EXPECT_FLOAT_EQ(distanceTo(0), -1);
    EXPECT_NEAR(distanceTo(5), 9.5f, 1e-4f);
    // Asks for the same size again after one user of it has gone, so a shape shared between boxes
    // must still be usable for both.
    BodyId again = world.create(solid({0, 0, 0}));
    EXPECT_TRUE(world.valid(again));
    EXPECT_TRUE(world.valid(far));
    EXPECT_NEAR(distanceTo(0), 9.5f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// Triggers

enum class Motion { Simulated, PoseDriven, PoseDrivenKinematic };

// A body that is only looked at where each step ends can pass a thin volume unseen. At speed 60 it
// covers 1.2 in a step, while a 0.2 box and a 0.1 volume overlap over just 0.3 of the way. The
// start positions shift where the steps end, so that a pass does not rest on one lucky phase.
TEST(PhysicsWorldTriggers, ThinTriggerIsEnteredOnceHoweverFastTheBodyMoves) {
    struct Case {
        const char* name;
        Motion motion;
        float bodySize;
        float speed;
        float thickness;
        float startZ;
    };
    const Case cases[] = {
        {"slow cube, thick volume", Motion::Simulated, 1, 2, 2, 5},
        {"simulated small box at 60", Motion::Simulated, 0.2f, 60, 0.1f, 0},
        {"simulated small box at 60, other phase", Motion::Simulated, 0.2f, 60, 0.1f, 0.37f},
        {"simulated small box at 60, third phase", Motion::Simulated, 0.2f, 60, 0.1f, 0.81f},
        {"simulated cube at 60", Motion::Simulated, 1, 60, 0.1f, 0.5f},
        {"simulated small box at 300", Motion::Simulated, 0.2f, 300, 0.1f, 0},
        {"pose-driven small box at 60", Motion::PoseDriven, 0.2f, 60, 0.1f, 0},
        {"pose-driven small box at 60, other phase", Motion::PoseDriven, 0.2f, 60, 0.1f, 0.37f},
        {"pose-driven cube at 60", Motion::PoseDriven, 1, 60, 0.1f, 0.5f},
        {"pose-driven cube at game speed", Motion::PoseDriven, 1, 10, 0.1f, 0},
        {"pose-driven small box at 300", Motion::PoseDriven, 0.2f, 300, 0.1f, 0},
        {"pose-driven kinematic box at 60", Motion::PoseDrivenKinematic, 0.2f, 60, 0.1f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        world.setGravity(Vector3::zero());
        BodyId volume = world.create(trigger({0, 0, 20}, {4, 4, c.thickness}));
        BodyDesc d = dynamic({0, 0, c.startZ}, {c.bodySize, c.bodySize, c.bodySize});
        d.isKinematic = c.motion == Motion::PoseDrivenKinematic;
        BodyId body = world.create(d);
        // A simulated body gets its speed once and coasts, since gravity is off; the others are
        // moved by their pose each frame.
        if (c.motion == Motion::Simulated) world.setVelocity(body, {0, 0, c.speed});

        Recorder recorder;
        // Enough frames to cover about 40 units, twice the way to the volume: about 40 frames at
        // speed 60, and about 8 at 300.
        int frames = static_cast<int>(std::ceil(40 / c.speed / kFrame));
        runFrames(world, frames, recorder, [&] {
            if (c.motion != Motion::Simulated) driveForward(world, body, c.speed, kFrame);
        });
        // Makes sure the body really got past the volume at z = 20; a body that stopped inside
        // would also count one entry.
        EXPECT_GT(world.position(body).z, 25);
        EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, volume), 1);
    }
}

TEST(PhysicsWorldTriggers, ACubeTurningOnTheWayEntersAThinMarkerJustPastTheTurn) {
    PhysicsWorld world;
    world.setGravity(Vector3::zero());
    // Across the new heading, a step's travel past the corner.
    BodyId marker = world.create(trigger({1.1f, 0, 10}, {0.1f, 3, 3}));
    BodyId cube = world.create(dynamic({0, 0, 9.8f}));
    // One frame takes it to the corner and turns it, the next carries it past the marker.
    world.setPose(cube, {0, 0, 10}, Quaternion::euler(0, 90, 0), false);
    // Both moves are made before a step runs. The cube's side is at x = 0.5 when it stands on the
    // corner and the marker starts at 1.05, so it is met in the second move, and the cube ends
    // wholly beyond it.
    world.setPose(cube, {2.5f, 0, 10}, Quaternion::euler(0, 90, 0), false);
    Recorder recorder;
    runSteps(world, 2, recorder);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, cube, marker), 1);
}

TEST(PhysicsWorldTriggers, StayingInsideReportsNothingMoreAndComingBackEntersAgain) {
    PhysicsWorld world;
    world.setGravity(Vector3::zero());
    BodyId volume = world.create(trigger({0, 0, 5}, {3, 3, 3}));
    BodyId body = world.create(dynamic({0, 0, 0}));
    Recorder recorder;
    FrameLoop loop(world, recorder);
    // Goes from the present position to z in equal parts, one each frame, and arrives exactly on
    // the last one. The shared loop keeps leftover step time from one move to the next.
    auto moveTo = [&](float z, int frames) {
        float from = world.position(body).z;
        int i = 0;
        loop.run(frames, [&] {
            ++i;
            world.setPose(body,
                          {0, 0, from + (z - from) * static_cast<float>(i) / static_cast<float>(frames)},
                          Quaternion::identity(), false);
        });
    };
    // The volume covers z from 3.5 to 6.5, so the unit body is inside it at 5.
    moveTo(5, 30);
    moveTo(5.5f, 60);  // wander about inside
    moveTo(4.5f, 60);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, volume), 1);
    moveTo(12, 30);
    // Leaving adds no entry of its own; the count goes up only when the body comes back in.
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, volume), 1);
    moveTo(5, 30);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, volume), 2);
    // The body leaves from inside, which adds nothing. The next move runs from -5 to 20 at 2.5 a
    // frame and must be caught on the way.
    moveTo(-5, 10);
    moveTo(20, 10);  // straight through in a few frames
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, volume), 3);
}

TEST(PhysicsWorldTriggers, TeleportJumpsOverTriggersButEntersTheOneItLandsIn) {
    PhysicsWorld world;
    world.setGravity(Vector3::zero());
    BodyId between = world.create(trigger({0, 0, 5}, {3, 3, 0.5f}));
    BodyId landing = world.create(trigger({0, 0, 10}, {3, 3, 3}));
    BodyId body = world.create(dynamic({0, 0, 0}));
    Recorder recorder;
    // Lets the world see the body outside both volumes first, so the later entry comes from the
    // teleport and not from the starting state.
    runSteps(world, 2, recorder);
    world.setPose(body, {0, 0, 10}, Quaternion::identity(), true);
    runSteps(world, 5, recorder);
    // The volume between covers z from 4.75 to 5.25, right on the line from 0 to 10, yet a
    // teleport does not visit the places between.
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, between), 0);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, landing), 1);
    // Teleporting away and back in is a new entry too.
    world.setPose(body, {0, 0, 30}, Quaternion::identity(), true);
    runSteps(world, 1, recorder);
    world.setPose(body, {0, 0, 10}, Quaternion::identity(), true);
    runSteps(world, 1, recorder);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, landing), 2);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, between), 0);
}

TEST(PhysicsWorldTriggers, WhichPairsReport) {
    enum class K {
        StaticSolid,
        StaticTrigger,
        DynamicSolid,
        DynamicTrigger,
        KinematicSolid,
        KinematicTrigger,
        DisabledTrigger
    };
    // Turns a kind into the flags of a description. A kinematic body is a rigid body with one more
    // flag, so those kinds set both.
    auto make = [](K k, Vector3 at, Vector3 size) {
        BodyDesc d = solid(at, size);
        d.isTrigger = k == K::StaticTrigger || k == K::DynamicTrigger || k == K::KinematicTrigger ||
                      k == K::DisabledTrigger;
        d.hasRigidBody = k == K::DynamicSolid || k == K::DynamicTrigger || k == K::KinematicSolid ||
                         k == K::KinematicTrigger;
        d.isKinematic = k == K::KinematicSolid || k == K::KinematicTrigger;
        d.enabled = k != K::DisabledTrigger;
        return d;
    };
    struct Case {
        const char* name;
        K a, b;
        int triggerEnters, collisionEnters;
    };
    // A pair reports only if at least one side has a rigid body. A trigger on either side makes it
    // a trigger entry, even when both are triggers. Two solids report a collision only if one of
    // them is dynamic, so kinematic against static or kinematic stays silent, as does a disabled
    // collider.
    const Case cases[] = {
        {"static solid + static solid", K::StaticSolid, K::StaticSolid, 0, 0},
        {"static trigger + static solid", K::StaticTrigger, K::StaticSolid, 0, 0},
        {"static trigger + static trigger", K::StaticTrigger, K::StaticTrigger, 0, 0},
        {"static trigger + dynamic solid", K::StaticTrigger, K::DynamicSolid, 1, 0},
        {"static trigger + kinematic solid", K::StaticTrigger, K::KinematicSolid, 1, 0},
        {"static solid + dynamic trigger", K::StaticSolid, K::DynamicTrigger, 1, 0},
        {"static solid + kinematic trigger", K::StaticSolid, K::KinematicTrigger, 1, 0},
        {"static trigger + dynamic trigger", K::StaticTrigger, K::DynamicTrigger, 1, 0},
        {"static trigger + kinematic trigger", K::StaticTrigger, K::KinematicTrigger, 1, 0},
        {"dynamic trigger + dynamic trigger", K::DynamicTrigger, K::DynamicTrigger, 1, 0},
        {"kinematic trigger + dynamic solid", K::KinematicTrigger, K::DynamicSolid, 1, 0},
        {"static solid + dynamic solid", K::StaticSolid, K::DynamicSolid, 0, 1},
        {"kinematic solid + dynamic solid", K::KinematicSolid, K::DynamicSolid, 0, 1},
        {"dynamic solid + dynamic solid", K::DynamicSolid, K::DynamicSolid, 0, 1},
        {"static solid + kinematic solid", K::StaticSolid, K::KinematicSolid, 0, 0},
        {"kinematic solid + kinematic solid", K::KinematicSolid, K::KinematicSolid, 0, 0},
        {"disabled trigger + dynamic solid", K::DisabledTrigger, K::DynamicSolid, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        world.setGravity(Vector3::zero());
        BodyId a = world.create(make(c.a, {0, 0, 0}, {2, 2, 2}));
        // The smaller box lies inside the larger one from the start, so the pair is found without
        // anything having to move.
        BodyId b = world.create(make(c.b, {0, 0.5f, 0}, {1, 1, 1}));
        Recorder recorder;
        runSteps(world, 3, recorder);
        EXPECT_EQ(recorder.count(Kind::TriggerEnter, a, b), c.triggerEnters);
        EXPECT_EQ(recorder.count(Kind::CollisionEnter, a, b), c.collisionEnters);
        // Counts all reports, so a second entry or a report of another kind fails too.
        EXPECT_EQ(static_cast<int>(recorder.all.size()), c.triggerEnters + c.collisionEnters);
    }
}

TEST(PhysicsWorldTriggers, ReportsPutTheRigidBodyFirstAndCarryTheOwnersHandles) {
    PhysicsWorld world;
    world.setGravity(Vector3::zero());
    BodyDesc v = trigger({0, 0, 5}, {3, 3, 1});
    v.user = 11;
    BodyId volume = world.create(v);
    BodyDesc d = dynamic({0, 0, 0});
    d.user = 22;
    BodyId body = world.create(d);
    world.setVelocity(body, {0, 0, 10});
    Recorder recorder;
    runSteps(world, 50, recorder);
    // The body passes right through the volume in these 50 steps; being inside for several of them
    // must not add reports.
    ASSERT_EQ(recorder.all.size(), 1u);
    const ContactEvent& e = recorder.all[0];
    EXPECT_EQ(e.kind, Kind::TriggerEnter);
    // The moving body comes first although the volume was made before it, so the order does not
    // follow creation.
    EXPECT_EQ(e.a, body);
    EXPECT_EQ(e.b, volume);
    EXPECT_EQ(e.userA, 22u);
    EXPECT_EQ(e.userB, 11u);
    EXPECT_NEAR(e.normal.z, -1, 1e-3f);  // from the volume back towards the body coming in
    // The velocity is that of the first body seen from the second; the volume stands still, so it
    // is the body's own 10.
    EXPECT_NEAR(e.relativeVelocity.z, 10, 1e-3f);
}

TEST(PhysicsWorldTriggers, TriggersPassedInOneMoveAreReportedInTheOrderMet) {
    PhysicsWorld world;
    world.setGravity(Vector3::zero());
    BodyId middle = world.create(trigger({0, 0, 6}, {3, 3, 0.1f}));
    BodyId near = world.create(trigger({0, 0, 3}, {3, 3, 0.1f}));
    BodyId far = world.create(trigger({0, 0, 9}, {3, 3, 0.1f}));
    BodyId body = world.create(dynamic({0, 0, 0}));
    // One move passes all three markers. They were made middle first, so neither creation order
    // nor slot order gives the expected list; it has to follow the distance along the way.
    world.setPose(body, {0, 0, 12}, Quaternion::identity(), false);
    world.step(kStep);
    ASSERT_EQ(world.events().size(), 3u);
    EXPECT_EQ(world.events()[0].b, near);
    EXPECT_EQ(world.events()[1].b, middle);
    EXPECT_EQ(world.events()[2].b, far);
}

// Being inside the zone must not stop the world from looking for other volumes on the way. The
// body overlaps the thin marker over 1.02 of its path, less than the 2.4 it covers in a step at
// speed 120, so a step need not end on it.
TEST(PhysicsWorldTriggers, AThinMarkerIsEnteredWhileTheBodyIsAlreadyInsideAnotherVolume) {
    struct Case {
        const char* name;
        Motion motion;
        float speed;
    };
    const Case cases[] = {
        {"pose-driven at game speed", Motion::PoseDriven, 10},
        {"pose-driven, over the marker in one step", Motion::PoseDriven, 120},
        {"simulated, over the marker in one step", Motion::Simulated, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        world.setGravity(Vector3::zero());
        BodyId zone = world.create(trigger({0, 0, 10}, {6, 6, 20}));
        BodyId marker = world.create(trigger({0, 0, 10}, {4, 4, 0.02f}));
        // The body spans 2.5 to 3.5 and the zone begins at 0, so it starts inside the zone, and
        // that counts as its one entry.
        BodyId body = world.create(dynamic({0, 0, 3}));
        if (c.motion == Motion::Simulated) world.setVelocity(body, {0, 0, c.speed});
        Recorder recorder;
        int frames = static_cast<int>(std::ceil(12 / c.speed / kFrame));
        runFrames(world, frames, recorder, [&] {
            if (c.motion != Motion::Simulated) driveForward(world, body, c.speed, kFrame);
        });
        // The body started at 3, so it has gone well past the marker at 10 while still in the
        // zone.
        EXPECT_GT(world.position(body).z, 14);
        EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, zone), 1);
        EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, marker), 1);
    }
}

// A pose move enters what its box meets on the way, up to the last millimetre, and nothing
// beside or beyond it.
TEST(PhysicsWorldTriggers, APoseMoveEntersWhatItsBoxMeetsAndNothingBeyond) {
    struct Case {
        const char* name;
        float endZ;      // the unit body moves from z = 0 to here
        Vector3 marker;  // centre of a 2 x 2 x 0.02 marker
        float yawAtEnd;
        bool entered;
    };
    // After a move to 0.3 the front face is at 0.8, and a marker 0.02 thick centred at 0.81 has
    // its near face there too; at 0.811 it is 1 mm away. Sideways, a marker centred at x = 1.5
    // starts at 0.5, flush with the body's side. Turning sweeps the corners further out than the
    // faces: half way round, at z = 0.15, they reach about 0.857, past the near face at 0.801 but
    // far short of 1.19.
    const Case cases[] = {
        {"crossed in one long move", 3, {0, 0, 1.5f}, 0, true},
        {"met face to face at the end", 0.3f, {0, 0, 0.81f}, 0, true},
        {"1 mm short at the end", 0.3f, {0, 0, 0.811f}, 0, false},
        {"grazed along its side", 3, {1.5f, 0, 1.5f}, 0, true},
        {"passed 1 mm beside", 3, {1.501f, 0, 1.5f}, 0, false},
        {"1 mm behind the start", 0.3f, {0, 0, -0.511f}, 0, false},
        {"crossed while turning", 3, {0, 0, 1.5f}, 90, true},
        {"reached by the corners of a turn", 0.3f, {0, 0, 0.811f}, 90, true},
        {"out of a turn's reach", 0.3f, {0, 0, 1.2f}, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        world.setGravity(Vector3::zero());
        // Other markers further along, so that the move is not alone with its one.
        for (int i = 3; i < 20; ++i)
            world.create(trigger({0, 0, 2.0f * static_cast<float>(i)}, {2, 2, 0.02f}));
        BodyId marker = world.create(trigger(c.marker, {2, 2, 0.02f}));
        BodyId body = world.create(dynamic({0, 0, 0}));
        Recorder recorder;
        // One step at the start pose, so that the move below is met on its own and not mixed with
        // the first look at the scene.
        runSteps(world, 1, recorder);
        // A quarter turn leaves the cube filling the same space as before, so the end pose alone
        // cannot show what the corners met on the way.
        world.setPose(body, {0, 0, c.endZ}, Quaternion::euler(0, c.yawAtEnd, 0), false);
        runSteps(world, 2, recorder);
        EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, marker), c.entered ? 1 : 0);
    }
}

TEST(PhysicsWorldTriggers, TwoMovesThroughOneMarkerInAFrameEnterItOnceWhereTheFirstMetIt) {
    PhysicsWorld world;
    world.setGravity(Vector3::zero());
    BodyId marker = world.create(trigger({0, 0, 5}, {3, 3, 0.1f}));
    BodyId body = world.create(dynamic({0, 0, 0}));
    // The two moves cancel out and the body ends where it began. Only following each of them finds
    // the marker, and the way back must not count as a second entry.
    world.setPose(body, {0, 0, 10}, Quaternion::identity(), false);
    world.setPose(body, {0, 0, 0}, Quaternion::identity(), false);
    Recorder recorder;
    runSteps(world, 1, recorder);
    ASSERT_EQ(recorder.count(Kind::TriggerEnter, body, marker), 1);
    EXPECT_NEAR(recorder.all[0].normal.z, -1, 1e-3f);  // met going forward, from its near face
    // The marker is 0.1 thick around z = 5, so its near face is at 4.95.
    EXPECT_NEAR(recorder.all[0].point.z, 4.95f, 1e-3f);
}

// Whether a body still touches a volume it entered decides whether coming back in enters again:
// faces that meet count as touching, and so does the smallest overlap; any gap does not.
TEST(PhysicsWorldTriggers, ABodyStillTouchesAVolumeUntilTheirFacesPartWays) {
    struct Case {
        const char* name;
        float gap;  // from the volume's face to the body's, along z; below 0 the body is inside
        float thickness;
        float yaw;  // of the volume, degrees
        bool touching;
    };
    const Case cases[] = {
        {"deep inside", -0.5f, 2, 0, true},
        {"2 cm inside", -0.02f, 2, 0, true},
        {"3 mm inside", -0.003f, 2, 0, true},
        {"0.2 mm inside", -0.0002f, 2, 0, true},
        {"faces meeting", 0, 2, 0, true},
        {"0.5 mm away", 0.0005f, 2, 0, false},
        {"3 mm away", 0.003f, 2, 0, false},
        {"2 cm away", 0.02f, 2, 0, false},
        {"across a thin marker", -0.5f, 0.01f, 0, true},
        {"half into a thin marker", -0.005f, 0.01f, 0, true},
        {"turned volume, 2 cm inside", -0.02f, 2, 30, true},
        {"turned volume, 2 cm away", 0.02f, 2, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        world.setGravity(Vector3::zero());
        // The volume's near face crosses the body's path at z = 0; turned about y, it meets the
        // body's front face first at its corner x = 0.5, and the gap is measured there.
        float yaw = c.yaw * 3.14159265f / 180;
        // Places the middle so that the near face crosses z = 0 at x = 0.5. At yaw 0 that is half
        // the thickness. For thickness 2 at 30 degrees it is 1.155 along z plus 0.289 for the
        // slant across half the body, about 1.443.
        float depth = c.thickness / 2 / std::cos(yaw) + 0.5f * std::tan(yaw);
        BodyDesc v = trigger({0, 0, 0}, {4, 4, c.thickness});
        v.rotation = Quaternion::euler(0, c.yaw, 0);
        v.position = {0, 0, depth};
        BodyId volume = world.create(v);
        BodyId body = world.create(dynamic({0, 0, -3}));
        Recorder recorder;
        // Takes the position of the front face, half a unit ahead of the pose. Three steps follow
        // each move, so that parting or touching is settled before the next.
        auto moveTo = [&](float frontZ) {
            world.setPose(body, {0, 0, frontZ - 0.5f}, Quaternion::identity(), false);
            runSteps(world, 3, recorder);
        };
        moveTo(0.1f);  // in
        ASSERT_EQ(recorder.count(Kind::TriggerEnter, body, volume), 1);
        // A positive gap pulls the front face back short of the volume, and a negative one leaves
        // it that deep inside.
        moveTo(-c.gap);
        moveTo(0.1f);  // in again
        // A body that kept touching never left, so going deeper adds nothing and the count stays
        // 1; a real gap makes the return a second entry.
        EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, volume), c.touching ? 1 : 2);
    }
}

// Enough volumes along a track that their tree is rebuilt on the way, some sharing a spot, some
// added, moved and removed while the body runs: each is entered once, in the order passed.
TEST(PhysicsWorldTriggers, EveryMarkerAlongALongTrackIsEnteredOnceInOrder) {
    PhysicsWorld world;
    world.setGravity(Vector3::zero());
    std::vector<BodyId> markers;
    std::vector<float> at;
    for (int i = 0; i < 300; ++i) {
        float z = 2.0f + static_cast<float>(i);
        markers.push_back(world.create(trigger({0, 0, z}, {3, 3, 0.05f})));
        at.push_back(z);
        // Six gems are slipped in between the markers, so from here on an index into the list is
        // no longer the marker's number along the track.
        if (i % 50 == 7) {  // a gem on the same spot
            markers.push_back(world.create(trigger({0, 0, z}, {0.5f, 0.5f, 0.5f})));
            at.push_back(z);
        }
    }
    BodyId body = world.create(dynamic({0, 0, 0}));
    Recorder recorder;
    std::vector<BodyId> moved, removed;
    FrameLoop loop(world, recorder);
    // Speed 20 moves the body a third of a unit per frame, so 930 frames take it to about 310,
    // past the last marker of the first run at 301.
    loop.run(930, [&] {
        driveForward(world, body, 20, kFrame);
        float z = world.position(body).z;
        // Ahead of the body: one added, one moved a little further, one taken away.
        if (markers.size() < 400 && static_cast<int>(z) % 40 == 10) {
            markers.push_back(world.create(trigger({0, 0, z + 20.5f}, {3, 3, 0.05f})));
            at.push_back(z + 20.5f);
        }
        if (static_cast<int>(z) % 60 == 20 && moved.size() < 4) {
            // An index, not a position: the marker at this index lies about ten units ahead, so it
            // is changed well before the body gets there. The same marker comes up in several
            // frames of one unit of z and moves a little each time, and at is kept in step with
            // it.
            std::size_t k = static_cast<std::size_t>(z) + 10;
            world.setPose(markers[k], {0, 0, at[k] + 0.25f}, Quaternion::identity(), false);
            at[k] += 0.25f;
            moved.push_back(markers[k]);
        }
        if (static_cast<int>(z) % 70 == 30 && removed.size() < 3) {
            std::size_t k = static_cast<std::size_t>(z) + 15;
            // Around three frames fall within one unit of z and pick the same index, so this keeps
            // a marker from being destroyed and listed twice.
            if (std::find(removed.begin(), removed.end(), markers[k]) == removed.end()) {
                world.destroy(markers[k]);
                removed.push_back(markers[k]);
            }
        }
    });
    ASSERT_GT(world.position(body).z, 302);
    std::vector<std::pair<float, BodyId>> expected;
    for (std::size_t k = 0; k < markers.size(); ++k) {
        // The last markers are added near z = 311, just beyond where the body stops, so they are
        // not expected.
        if (at[k] > world.position(body).z - 0.5f) continue;
        if (std::find(removed.begin(), removed.end(), markers[k]) != removed.end()) continue;
        expected.emplace_back(at[k], markers[k]);
        EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, markers[k]), 1) << "at z " << at[k];
    }
    // The list is in creation order, while the markers added on the way lie between older ones, so
    // it is sorted by place to get the order of passing.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    // With each expected marker counted once above, equal sizes show that nothing else was
    // reported, such as a removed marker or one further ahead.
    ASSERT_EQ(recorder.all.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // Two on one spot are met together; either may come first.
        const BodyId met = recorder.all[k].b;
        // Looks up where the reported marker stands and compares places instead of handles, so two
        // on one spot may swap.
        float z = 0;
        for (std::size_t m = 0; m < markers.size(); ++m)
            if (markers[m] == met) z = at[m];
        EXPECT_EQ(z, expected[k].first) << "report " << k;
    }
    // Guards the test itself: without a moved and a removed marker it would not cover those cases.
    EXPECT_FALSE(moved.empty());
    EXPECT_FALSE(removed.empty());
}

TEST(PhysicsWorldTriggers, EnablingAColliderInsideATriggerEntersAgain) {
    PhysicsWorld world;
    world.setGravity(Vector3::zero());
    BodyId volume = world.create(trigger({0, 0, 0}, {4, 4, 4}));
    BodyId body = world.create(dynamic({0, 0, 0}));
    Recorder recorder;
    runSteps(world, 3, recorder);
    world.setEnabled(body, false);
    runSteps(world, 3, recorder);
    // Switching the collider off adds no entry; it only ends the overlap, so switching it on again
    // below counts as new.
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, volume), 1);
    world.setEnabled(body, true);
    runSteps(world, 3, recorder);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, volume), 2);
    // Same when the volume is the one switched.
    world.setEnabled(volume, false);
    runSteps(world, 1, recorder);
    world.setEnabled(volume, true);
    runSteps(world, 1, recorder);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, volume), 3);
}

TEST(PhysicsWorldTriggers, ABodyBornInAReusedSlotInsideATriggerStillEnters) {
    PhysicsWorld world;
    world.setGravity(Vector3::zero());
    BodyId volume = world.create(trigger({0, 0, 0}, {4, 4, 4}));
    BodyId first = world.create(dynamic({0, 0, 0}));
    Recorder recorder;
    runSteps(world, 2, recorder);
    world.destroy(first);
    BodyId second = world.create(dynamic({0, 0, 0}));
    // If overlaps were remembered by slot number alone, the second body would seem to be inside
    // already and never enter.
    ASSERT_EQ(second.index, first.index);
    runSteps(world, 2, recorder);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, first, volume), 1);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, second, volume), 1);
}

TEST(PhysicsWorldTriggers, AVolumeThatGrowsOverAStillBodyIsEntered) {
    PhysicsWorld world;
    world.setGravity(Vector3::zero());
    BodyId volume = world.create(trigger({0, 0, 0}, {1, 1, 1}));
    BodyId body = world.create(dynamic({0, 0, 3}));
    Recorder recorder;
    runSteps(world, 2, recorder);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, volume), 0);
    // Nothing moves here. The volume grows from half a unit to 4 on each side along z and so takes
    // in the body at 2.5 to 3.5; a changed size has to lead to a fresh look at the neighbours.
    world.setScale(volume, {1, 1, 8});
    runSteps(world, 2, recorder);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, volume), 1);
}

TEST(PhysicsWorldTriggers, SwitchingASolidToATriggerAtRunTimeReportsTheOverlap) {
    PhysicsWorld world;
    world.setGravity(Vector3::zero());
    BodyId wall = world.create(solid({0, 0, 0}, {4, 4, 4}));
    // The wall reaches z = 2 and the body starts at 1.9, so they overlap from the beginning.
    // Making the body kinematic keeps the pair silent while both are solid and keeps it from being
    // pushed out.
    BodyDesc d = dynamic({0, 0, 2.4f});
    d.isKinematic = true;
    BodyId body = world.create(d);
    Recorder recorder;
    runSteps(world, 2, recorder);
    EXPECT_TRUE(recorder.all.empty());
    // Only the kind of the pair changes, not its overlap, so the switch itself has to bring the
    // report.
    world.setTrigger(wall, true);
    runSteps(world, 2, recorder);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, wall), 1);
}

// ---------------------------------------------------------------------------------------------
// Collisions and resting

TEST(PhysicsWorldCollisions, ABoxDroppedOnTheGroundEntersCollisionOnce) {
    PhysicsWorld world;
    BodyDesc g = ground();
    g.user = 1;
    BodyId floor = world.create(g);
    BodyDesc d = dynamic({0, 3, 0});
    d.user = 2;
    BodyId box = world.create(d);
    Recorder recorder;
    runSteps(world, 150, recorder);
    // The box lands after about 0.7 seconds and rests for the others of the 3; lasting contact
    // must not be reported again.
    ASSERT_EQ(recorder.count(Kind::CollisionEnter), 1);
    const ContactEvent& e = recorder.all[0];
    EXPECT_EQ(e.a, box);
    EXPECT_EQ(e.b, floor);
    EXPECT_EQ(e.userA, 2u);
    EXPECT_EQ(e.userB, 1u);
    // The normal points from the ground up to the box, that is from the second body towards the
    // first.
    EXPECT_NEAR(e.normal.y, 1, 1e-3f);
    // Met a step late, a little way into the ground, under the box.
    EXPECT_NEAR(e.point.y, 0, 0.15f);
    EXPECT_LE(std::fabs(e.point.x), 0.5f);
    EXPECT_LE(std::fabs(e.point.z), 0.5f);
    EXPECT_LT(e.relativeVelocity.y, -5);  // about sqrt(2 g 2.5)
}

TEST(PhysicsWorldCollisions, ADroppedBoxRestsOnTheTopFaceOfTheGround) {
    struct Case {
        const char* name;
        Vector3 size;
        float groundThickness;
        float dropFrom;
        float thrownDownAt;
    };
    const Case cases[] = {
        {"unit cube", {1, 1, 1}, 1, 2, 0},
        {"small cube", {0.2f, 0.2f, 0.2f}, 1, 1, 0},
        {"flat slab", {2, 0.1f, 2}, 1, 1, 0},
        {"unit cube on a thin floor", {1, 1, 1}, 0.1f, 1, 0},
        {"heavy drop", {1, 1, 1}, 1, 20, 0},
        // Further per step than the floor is thick: Bullet's swept sphere must catch it.
        {"thrown down onto a thin floor", {1, 1, 1}, 0.2f, 3, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        BodyId floor = world.create(solid({0, -c.groundThickness / 2, 0}, {20, c.groundThickness, 20}));
        // Lifts the middle by half the height, so that dropFrom is the gap under the box.
        BodyId box = world.create(dynamic({0, c.dropFrom + c.size.y / 2, 0}, c.size));
        world.setVelocity(box, {0, -c.thrownDownAt, 0});
        Recorder recorder;
        // Five seconds, enough for the drop from 20 to land and come to rest.
        runSteps(world, 250, recorder);
        // Resting height is half the box's own height, so a gap or a sinking of more than 1 cm
        // fails.
        EXPECT_NEAR(world.position(box).y, c.size.y / 2, 0.01f);
        EXPECT_NEAR(world.velocity(box).magnitude(), 0, 0.05f);
        EXPECT_EQ(recorder.count(Kind::CollisionEnter, box, floor), 1);
    }
}

TEST(PhysicsWorldCollisions, HandingOverTheSameBoxAgainLeavesARestingBodyAlone) {
    // Components pass the transform's scale and the collider's box on with every move.
    PhysicsWorld world;
    BodyId floor = world.create(ground());
    BodyId box = world.create(dynamic({0, 0.5f, 0}));
    Recorder recorder;
    runSteps(world, 150, recorder);
    // The body must be asleep before the calls start, or the check after them would say nothing.
    ASSERT_TRUE(world.isSleeping(box));
    for (int i = 0; i < 50; ++i) {
        // All three calls repeat values that are already set. If one of them rebuilt the shape or
        // renewed the contact, the box would wake or enter the collision again.
        world.setScale(box, {1, 1, 1});
        world.setBox(box, {1, 1, 1}, {0, 0, 0});
        world.setScale(floor, {1, 1, 1});
        world.step(kStep);
        recorder.take(world);
    }
    EXPECT_TRUE(world.isSleeping(box));
    EXPECT_EQ(recorder.count(Kind::CollisionEnter, box, floor), 1);
}

TEST(PhysicsWorldCollisions, ABoxColliderIsExactlyItsSize) {
    // Bullet keeps its collision margin inside a box's extents; rays see the faces where they are.
    PhysicsWorld world;
    BodyId thin = world.create(solid({0, 0, 0}, {1, 0.01f, 1}));
    auto top = world.raycast({0, 1, 0}, Vector3::down(), 2);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->body, thin);
    // Half the thickness is 0.005, so the top is 0.995 below the start. Bullet's usual margin of
    // 0.04 is far larger than that and would show at once if it were added outside the box.
    EXPECT_NEAR(top->distance, 0.995f, 1e-5f);
}

TEST(PhysicsWorldCollisions, ACubeDrivenAlongTheGroundByItsPoseStaysOnIt) {
    struct Case {
        const char* name;
        float tileLength;  // 0: one long ground box
    };
    const Case cases[] = {{"one ground box", 0}, {"ground of 4 m tiles", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        std::vector<BodyId> tiles;
        if (c.tileLength == 0) {
            tiles.push_back(world.create(ground()));
        } else {
            for (int i = 0; i < 30; ++i) {
                BodyDesc tile = ground();
                tile.size = {4, 1, c.tileLength};
                // The tiles join without gaps: the first covers z from -4 to 0 and the thirtieth
                // ends at 116, beyond the 100 units the cube is driven.
                tile.position = {0, -0.5f, -2 + c.tileLength * static_cast<float>(i)};
                tiles.push_back(world.create(tile));
            }
        }
        BodyDesc d = dynamic({0, 0.5f, 0});
        // Keeps the cube upright, so its height alone tells whether it snagged on a seam or left
        // the ground.
        d.freezeRotation = true;
        BodyId cube = world.create(d);
        Recorder settle;
        // Landing goes into a recorder of its own, so the counts below cover the drive alone.
        runSteps(world, 10, settle);

        Recorder recorder;
        float lowest = 1, highest = 0;
        int airborneFrames = 0;
        runFrames(world, 600, recorder, [&] {
            driveForward(world, cube, 10, kFrame);
            float y = world.position(cube).y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
            // From the middle of the cube the ray reaches 0.1 below its underside. The mask limits
            // it to the ground, the way a game would ask whether something is standing.
            if (!world.raycast(world.position(cube), Vector3::down(), 0.6f, LayerMask::layer(8)))
                ++airborneFrames;
        });
        EXPECT_GT(world.position(cube).z, 95);
        // Sinking is held to 1 cm and rising to 5 mm, so a small hop at a tile seam shows up.
        EXPECT_GT(lowest, 0.49f);
        EXPECT_LT(highest, 0.505f);
        EXPECT_EQ(airborneFrames, 0);
        EXPECT_LT(std::fabs(world.velocity(cube).y), 0.05f);
        // Each tile may be entered at most once, so contact that flickers while the cube slides
        // over it fails.
        for (BodyId tile : tiles) EXPECT_LE(recorder.count(Kind::CollisionEnter, cube, tile), 1);
        EXPECT_EQ(recorder.count(Kind::TriggerEnter), 0);
    }
}

TEST(PhysicsWorldCollisions, ACubeDrivenIntoAnObstacleReportsOneCollision) {
    PhysicsWorld world;
    BodyId floor = world.create(ground());
    BodyId wall = world.create(solid({0, 1, 6}, {4, 2, 1}));
    BodyDesc d = dynamic({0, 0.5f, 0});
    d.freezeRotation = true;
    BodyId cube = world.create(d);
    Recorder recorder;
    // The cube is pushed on frame after frame while it touches the wall, whose near face is at z =
    // 5.5. The world pushes back each time, and this must stay one collision.
    runFrames(world, 60, recorder, [&] { driveForward(world, cube, 10, kFrame); });
    ASSERT_EQ(recorder.count(Kind::CollisionEnter, cube, wall), 1);
    auto hit = std::find_if(recorder.all.begin(), recorder.all.end(),
                            [&](const ContactEvent& e) { return e.b == wall; });
    EXPECT_EQ(hit->a, cube);
    // The normal points from the wall back towards the cube, which came along +Z.
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);
    EXPECT_LE(recorder.count(Kind::CollisionEnter, cube, floor), 1);
}

TEST(PhysicsWorldCollisions, DebrisOfFourBoxesSettlesAndItsTwoTriggersFallThrough) {
    PhysicsWorld world;
    world.create(ground());
    Vector3 at{0, 1.5f, 10};
    // The first and third pieces share one spot. The second and fourth are 1.2 apart along z, more
    // than their size of 1, so those two do not touch at the start.
    const Vector3 offsets[] = {{0, 0, 0}, {-0.3f, 0, -0.2f}, {0, 0, 0}, {0.3f, 0, 1.0f}};
    std::vector<BodyId> pieces;
    for (int i = 0; i < 4; ++i) {
        // Pieces start as plain colliders and get their rigid body afterwards, as the game adds them.
        BodyId piece = world.create(solid(at + offsets[i]));
        world.setRigidBody(piece, true);
        // Only the first and third become triggers, after they already have a rigid body, so the
        // switch has to work on a moving body too.
        if (i == 0 || i == 2) world.setTrigger(piece, true);
        pieces.push_back(piece);
    }
    Recorder recorder;
    runSteps(world, 300, recorder);
    // A free fall of six seconds covers well over 100 units, so -50 can only be reached by passing
    // through the ground.
    EXPECT_LT(world.position(pieces[0]).y, -50);
    EXPECT_LT(world.position(pieces[2]).y, -50);
    for (int i : {1, 3}) {
        SCOPED_TRACE(i);
        Vector3 p = world.position(pieces[i]);
        EXPECT_GT(p.y, 0.3f);
        EXPECT_LT(p.y, 0.75f);  // on the ground, maybe tipped on an edge of the other
        EXPECT_LT(world.velocity(pieces[i]).magnitude(), 0.05f);
    }
    // The two triggers start inside each other and the solid piece beside them.
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, pieces[0], pieces[2]), 1);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, pieces[0], pieces[1]), 1);
    EXPECT_EQ(recorder.count(Kind::CollisionEnter, pieces[1], pieces[3]), 0);
}

TEST(PhysicsWorldCollisions, ASolidMadeATriggerFallsThroughTheGroundItRestedOn) {
    PhysicsWorld world;
    BodyId floor = world.create(ground());
    BodyId box = world.create(dynamic({0, 0.5f, 0}));
    Recorder recorder;
    runSteps(world, 100, recorder);
    EXPECT_NEAR(world.position(box).y, 0.5f, 0.01f);
    // The box is at rest and may be asleep; the switch has to take away its support and set it
    // falling.
    world.setTrigger(box, true);
    runSteps(world, 100, recorder);
    EXPECT_LT(world.position(box).y, -5);
    // The pair was already touching as a collision, and turning into a trigger pair is reported as
    // one new entry.
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, box, floor), 1);
}

TEST(PhysicsWorldCollisions, ARigidBodyWithItsColliderDisabledFallsThroughEverything) {
    PhysicsWorld world;
    BodyId floor = world.create(ground());
    BodyId volume = world.create(trigger({0, -3, 0}, {4, 1, 4}));
    BodyDesc d = dynamic({0, 2, 0});
    d.enabled = false;
    BodyId box = world.create(d);
    // The disabled box at y = 2 lies right on this ray, and the ground is hit instead, so rays
    // skip it as well.
    auto below = world.raycast({0, 10, 0}, Vector3::down(), 20);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->body, floor);
    Recorder recorder;
    runSteps(world, 100, recorder);
    // Gravity still acts on a body whose collider is off; only its contacts are gone.
    EXPECT_LT(world.position(box).y, -5);
    EXPECT_TRUE(recorder.all.empty());
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, box, volume), 0);
}

TEST(PhysicsWorldCollisions, ASleepingBoxFallsWhenTheGroundUnderItGoes) {
    PhysicsWorld world;
    BodyId floor = world.create(ground());
    BodyId box = world.create(dynamic({0, 0.5f, 0}));
    Recorder recorder;
    runSteps(world, 250, recorder);
    EXPECT_TRUE(world.isSleeping(box));
    // A sleeping body is not simulated, so removing what it rests on has to wake it or it would
    // hang in the air.
    world.destroy(floor);
    runSteps(world, 50, recorder);
    EXPECT_FALSE(world.isSleeping(box));
    EXPECT_LT(world.position(box).y, -1);
}

// ---------------------------------------------------------------------------------------------
// Ray tests

TEST(PhysicsWorldRays, MasksTriggersAndTheStartInsideRule) {
    PhysicsWorld world;
    BodyId floor = world.create(ground());  // layer 8, top at 0
    BodyDesc t = trigger({0, 2, 0});        // layer 0, spans 1.5..2.5
    BodyId volume = world.create(t);
    BodyDesc s = solid({0, 5, 0});  // spans 4.5..5.5
    s.layer = 3;
    BodyId block = world.create(s);

    struct Case {
        const char* name;
        Vector3 origin, direction;
        float length;
        LayerMask mask;
        bool hitTriggers;
        BodyId expected;  // empty: no hit
        float distance;
    };
    // From y = 10 the block's top at 5.5 is 4.5 away, the trigger's at 2.5 is 7.5 and the ground
    // 10. A collider that holds the start of the ray is not hit, and a start exactly on a face
    // counts as inside. The length is in world units whatever the size of the direction. The
    // diagonal drops 2.7 to the block's top and goes as far sideways, so it travels 2.7 times the
    // root of 2.
    const Case cases[] = {
        {"everything from above", {0, 10, 0}, Vector3::down(), 20, LayerMask::all(), true, block, 4.5f},
        {"ground layer only", {0, 10, 0}, Vector3::down(), 20, LayerMask::layer(8), true, floor, 10},
        {"trigger is hit by default",
         {0, 10, 0},
         Vector3::down(),
         20,
         LayerMask::layers({0, 8}),
         true,
         volume,
         7.5f},
        {"trigger left out", {0, 10, 0}, Vector3::down(), 20, LayerMask::layers({0, 8}), false, floor, 10},
        {"empty mask", {0, 10, 0}, Vector3::down(), 20, LayerMask::none(), true, {}, 0},
        {"start inside the trigger, down", {0, 2, 0}, Vector3::down(), 20, LayerMask::all(), true, floor, 2},
        {"start inside the trigger, up", {0, 2, 0}, Vector3::up(), 20, LayerMask::all(), true, block, 2.5f},
        {"start inside the ground", {0, -0.5f, 0}, Vector3::down(), 20, LayerMask::all(), true, {}, 0},
        {"start on the ground's face", {0, 0, 0}, Vector3::down(), 20, LayerMask::all(), true, {}, 0},
        {"too short", {0, 10, 0}, Vector3::down(), 4.4f, LayerMask::all(), true, {}, 0},
        {"just long enough", {0, 10, 0}, Vector3::down(), 4.5f, LayerMask::all(), true, block, 4.5f},
        {"direction need not be unit", {0, 10, 0}, {0, -5, 0}, 20, LayerMask::all(), true, block, 4.5f},
        {"sideways into the block", {-10, 5, 0}, Vector3::right(), 20, LayerMask::all(), true, block, 9.5f},
        {"diagonal", {-3, 8.2f, 0}, {1, -1, 0}, 20, LayerMask::layer(3), true, block, std::sqrt(2.f) * 2.7f},
        {"pointing away", {0, 10, 0}, Vector3::up(), 20, LayerMask::all(), true, {}, 0},
        {"zero direction", {0, 10, 0}, Vector3::zero(), 20, LayerMask::all(), true, {}, 0},
        {"zero length", {0, 5.5f, 0}, Vector3::down(), 0, LayerMask::all(), true, {}, 0},
        {"beside everything", {30, 10, 0}, Vector3::down(), 20, LayerMask::all(), true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = world.raycast(c.origin, c.direction, c.length, c.mask, c.hitTriggers);
        // An empty handle in the table stands for no hit at all.
        if (!c.expected) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->body, c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    }
}

TEST(PhysicsWorldRays, HitsCarryThePointTheFaceNormalAndTheOwner) {
    PhysicsWorld world;
    BodyDesc d = solid({0, 0, 0}, {4, 1, 1});
    d.rotation = Quaternion::euler(0, 90, 0);  // long along Z now
    d.user = 5;
    BodyId bar = world.create(d);
    // The ray runs at z = 1.5, where the bar is only because of its quarter turn; unturned it
    // would reach just 0.5 along z.
    auto side = world.raycast({5, 0, 1.5f}, Vector3::left(), 10);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->body, bar);
    EXPECT_EQ(side->user, 5u);
    EXPECT_NEAR(side->distance, 4.5f, 1e-4f);
    EXPECT_NEAR(side->point.x, 0.5f, 1e-4f);
    EXPECT_NEAR(side->point.z, 1.5f, 1e-4f);
    EXPECT_NEAR(side->normal.x, 1, 1e-4f);

    // Turned 45 degrees, a unit cube shows an edge to the ray; the normal is one of its faces.
    world.setPose(bar, {0, 0, 0}, Quaternion::euler(0, 45, 0), true);
    world.setBox(bar, {1, 1, 1}, {0, 0, 0});
    // The cube's edge points at the ray, and aiming 0.01 beside it settles which of the two faces
    // is met.
    auto edge = world.raycast({5, 0, 0.01f}, Vector3::left(), 10);
    ASSERT_TRUE(edge);
    // The edge stands half a diagonal, about 0.707, from the middle, so the distance is close to
    // 4.293.
    EXPECT_NEAR(edge->distance, 5 - std::sqrt(0.5f), 0.02f);
    // A face turned 45 degrees has equal x and z parts. Their signs depend on the side met, so
    // only the sizes are checked.
    EXPECT_NEAR(std::fabs(edge->normal.x), std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(std::fabs(edge->normal.z), std::sqrt(0.5f), 1e-3f);
}

TEST(PhysicsWorldRays, RaycastAllListsEveryHitNearestFirst) {
    PhysicsWorld world;
    BodyId far = world.create(solid({0, 0, 9}));
    BodyId near = world.create(solid({0, 0, 3}));
    BodyId middle = world.create(trigger({0, 0, 6}));
    world.create(solid({0, 0, 30}));  // beyond the ray
    // The boxes were made far, near, middle, so the expected order must come from sorting by
    // distance.
    auto all = world.raycastAll({0, 0, 0}, Vector3::forward(), 20);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].body, near);
    EXPECT_EQ(all[1].body, middle);
    EXPECT_EQ(all[2].body, far);
    // The last argument leaves triggers out, which drops the middle one.
    auto solids = world.raycastAll({0, 0, 0}, Vector3::forward(), 20, LayerMask::all(), false);
    EXPECT_EQ(solids.size(), 2u);
}

TEST(PhysicsWorldRays, DisabledAndDestroyedCollidersAreNotHit) {
    PhysicsWorld world;
    BodyId near = world.create(solid({0, 0, 3}));
    BodyId far = world.create(solid({0, 0, 6}));
    world.setEnabled(near, false);
    auto hit = world.raycast({0, 0, 0}, Vector3::forward(), 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, far);
    world.destroy(far);
    // The near box is still disabled and the far one is gone, so the ray meets nothing; the handle
    // of the disabled box stays good and works again below.
    EXPECT_FALSE(world.raycast({0, 0, 0}, Vector3::forward(), 20));
    world.setEnabled(near, true);
    EXPECT_TRUE(world.raycast({0, 0, 0}, Vector3::forward(), 20));
}

TEST(PhysicsWorldRays, ACubeCastingDownFromItsCentreSeesTheGroundNotItself) {
    PhysicsWorld world;
    BodyId floor = world.create(ground());
    BodyId cube = world.create(dynamic({0, 0.5f, 0}));
    Recorder recorder;
    runSteps(world, 20, recorder);
    // The ray starts inside the cube, which is therefore not hit even with every layer in the
    // mask. This makes a ground check possible without a separate layer for the cube.
    auto below = world.raycast(world.position(cube), Vector3::down(), 0.6f, LayerMask::all());
    ASSERT_TRUE(below);
    EXPECT_EQ(below->body, floor);
    EXPECT_NEAR(below->distance, 0.5f, 0.01f);
    // Lifted above the ray's reach, it is in the air.
    world.setPose(cube, {0, 1.2f, 0}, Quaternion::identity(), true);
    // From 1.2 the ray ends at y = 0.6, still above the ground. The check needs no step, so rays
    // see a teleported pose at once.
    EXPECT_FALSE(world.raycast(world.position(cube), Vector3::down(), 0.6f, LayerMask::all()));
}

TEST(PhysicsWorldRays, AWakesBoxesGiveTheSameHitsBeforeAndAfterTheyReachTheRayIndex) {
    // A scene's worth of boxes reaches the ray index a few steps after it is made; until then
    // rays take Bullet's own walk of its broadphase. Both ways give the same hits in one order.
    PhysicsWorld world;
    // A grid of 5 by 40 overlapping boxes, some of them thin triggers, gives each ray several hits
    // and so an order to compare.
    for (int i = 0; i < 200; ++i) {
        float x = float(i % 5) * 0.5f - 1, z = float(i / 5);
        world.create(i % 9 == 4 ? trigger({x, 0.5f, z}, {1, 1, 0.1f})
                                : solid({x, -0.5f + 0.25f * float(i % 3), z}, {1, 1, 1}));
    }
    // Casts the same rays each time: 40 from above, straight and slanted by turns, and one along
    // the whole track.
    auto castAll = [&world] {
        std::vector<RayHit> hits;
        for (int i = 0; i < 40; ++i) {
            Vector3 from{float(i % 7) * 0.5f - 1.5f, 3, float(i)};
            auto some = world.raycastAll(from, i % 2 == 1 ? Vector3::down() : Vector3{0.3f, -1, 0.5f}, 10);
            hits.insert(hits.end(), some.begin(), some.end());
        }
        auto along = world.raycastAll({0, 0.6f, -1}, Vector3::forward(), 50);
        hits.insert(hits.end(), along.begin(), along.end());
        return hits;
    };
    std::vector<RayHit> early = castAll();
    Recorder recorder;
    // All the boxes are static, so the steps only give the ray index time to take them in; the
    // scene itself does not change.
    runSteps(world, 6, recorder);
    std::vector<RayHit> late = castAll();
    // Guards against comparing two short or empty lists.
    ASSERT_GT(early.size(), 50u);
    ASSERT_EQ(early.size(), late.size());
    for (std::size_t i = 0; i < early.size(); ++i) {
        SCOPED_TRACE("hit " + std::to_string(i));
        EXPECT_EQ(early[i].body, late[i].body);
        // Compared exactly and not within a tolerance: both ways have to work out the same numbers
        // from the same boxes.
        EXPECT_EQ(early[i].point, late[i].point);
        EXPECT_EQ(early[i].distance, late[i].distance);
    }
}

// ---------------------------------------------------------------------------------------------
// Forces

TEST(PhysicsWorldForces, EachModeChangesTheVelocityByItsOwnRule) {
    struct Case {
        const char* name;
        ForceMode mode;
        float mass;
        float value;
        float deltaV;
    };
    // A force adds value / mass * 0.02 in one step: 2 on mass 4 gives 0.01, and 301 on mass 1
    // gives 6.02. Acceleration leaves out the mass, an impulse leaves out the time, so 3 on mass 2
    // gives 1.5, and a velocity change is added as it is.
    const Case cases[] = {
        {"force 2 on mass 1 over one step", ForceMode::Force, 1, 2, 0.04f},
        {"force on a heavier body", ForceMode::Force, 4, 2, 0.01f},
        {"jump force of the game", ForceMode::Force, 1, 301, 6.02f},
        {"acceleration ignores mass", ForceMode::Acceleration, 4, 2, 0.04f},
        {"impulse", ForceMode::Impulse, 2, 3, 1.5f},
        {"velocity change ignores mass", ForceMode::VelocityChange, 5, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        BodyDesc d = dynamic({0, 0, 0});
        d.useGravity = false;
        d.mass = c.mass;
        BodyId body = world.create(d);
        world.addForce(body, {0, c.value, 0}, c.mode);
        world.step(kStep);
        EXPECT_NEAR(world.velocity(body).y, c.deltaV, 1e-5f);
        EXPECT_NEAR(world.velocity(body).x, 0, 1e-6f);
    }
}

TEST(PhysicsWorldForces, APlainForceActsForOneStepAndAnImpulseAtOnce) {
    PhysicsWorld world;
    world.setGravity(Vector3::zero());
    BodyId pushed = world.create(dynamic({0, 0, 0}));
    BodyId kicked = world.create(dynamic({5, 0, 0}));
    world.addForce(pushed, {0, 2, 0});
    world.addForce(kicked, {0, 2, 0}, ForceMode::Impulse);
    // A plain force waits for the next step, while the impulse shows in the velocity straight
    // away.
    EXPECT_EQ(world.velocity(pushed).y, 0);
    EXPECT_NEAR(world.velocity(kicked).y, 2, 1e-6f);
    Recorder recorder;
    runSteps(world, 10, recorder);
    // Ten steps later the gain is still that of one step, 2 * 0.02, so the force must be cleared
    // once it has been used.
    EXPECT_NEAR(world.velocity(pushed).y, 0.04f, 1e-6f);
    EXPECT_NEAR(world.velocity(kicked).y, 2, 1e-6f);
}

TEST(PhysicsWorldForces, ExplosionFallsOffWithDistanceAndStopsAtItsRadius) {
    struct Case {
        const char* name;
        Vector3 body;
        float radius, upwards;
        Vector3 velocity;
    };
    const float s = std::sqrt(0.5f);
    // The strength is 10 * (1 - distance / radius): 5 away with radius 10 gives 5, and 1 away
    // gives 9. A radius of 0 means no fall-off. At the very centre there is no direction, so the
    // push goes up. Upwards 5 aims the push as if from 5 below the centre, here at 45 degrees,
    // while the strength still comes from the true distance of 5.
    const Case cases[] = {
        {"half way out", {5, 0, 0}, 10, 0, {5, 0, 0}},
        {"close in", {0, 0, -1}, 10, 0, {0, 0, -9}},
        {"on the rim", {10, 0, 0}, 10, 0, {0, 0, 0}},
        {"outside", {0, 12, 0}, 10, 0, {0, 0, 0}},
        {"at the centre goes up", {0, 0, 0}, 10, 0, {0, 10, 0}},
        {"no radius, full force anywhere", {50, 0, 0}, 0, 0, {10, 0, 0}},
        {"upwards lifts what it throws", {5, 0, 0}, 10, 5, {5 * s, 5 * s, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        BodyDesc d = dynamic(c.body);
        d.useGravity = false;
        BodyId body = world.create(d);
        // The bodies have the default mass of 1, so the impulse equals the change in velocity.
        world.addExplosionForce(body, 10, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
        Vector3 v = world.velocity(body);
        EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
        EXPECT_NEAR(v.z, c.velocity.z, 1e-4f);
    }
}

TEST(PhysicsWorldForces, StaticAndKinematicBodiesIgnoreForces) {
    PhysicsWorld world;
    BodyId still = world.create(solid({0, 0, 0}));
    BodyDesc k = dynamic({3, 0, 0});
    k.isKinematic = true;
    BodyId kinematic = world.create(k);
    // Both kinds get an impulse, a plain force and a set velocity. The plain force would only show
    // once the world steps, so steps follow before the checks.
    for (BodyId body : {still, kinematic}) {
        world.addForce(body, {0, 100, 0}, ForceMode::Impulse);
        world.addForce(body, {0, 100, 0});
        world.setVelocity(body, {1, 1, 1});
    }
    Recorder recorder;
    runSteps(world, 5, recorder);
    EXPECT_EQ(world.position(still), Vector3(0, 0, 0));
    EXPECT_EQ(world.position(kinematic), Vector3(3, 0, 0));
    EXPECT_EQ(world.velocity(kinematic), Vector3::zero());
}

// ---------------------------------------------------------------------------------------------
// Kinematic switch, gravity, rotation, poses

TEST(PhysicsWorldKinematic, TurningKinematicStopsABodyWhereItIs) {
    PhysicsWorld world;
    BodyId body = world.create(dynamic({0, 20, 0}));
    Recorder recorder;
    runSteps(world, 25, recorder);
    // Half a second of falling gives about -4.9, so there is real speed to lose when the switch
    // comes.
    ASSERT_LT(world.velocity(body).y, -4);
    world.setKinematic(body, true);
    Vector3 stopped = world.position(body);
    runSteps(world, 50, recorder);
    EXPECT_EQ(world.position(body), stopped);
    // The velocity must be dropped and not just hidden, or the body would shoot off with it when
    // released.
    EXPECT_EQ(world.velocity(body), Vector3::zero());
    world.setKinematic(body, false);
    runSteps(world, 25, recorder);
    // Released from rest, it falls about 1.27 in these 25 steps.
    EXPECT_LT(world.position(body).y, stopped.y - 1);
}

TEST(PhysicsWorldKinematic, AKinematicBodyStillGetsTriggerReports) {
    PhysicsWorld world;
    world.setGravity(Vector3::zero());
    BodyDesc k = dynamic({0, 0, 0});
    k.isKinematic = true;
    BodyId body = world.create(k);
    BodyId ahead = world.create(trigger({0, 0, 5}, {3, 3, 0.1f}));
    Recorder recorder;
    // Sixty frames at speed 10 cover 10 units and take the body through the thin marker at 5.
    runFrames(world, 60, recorder, [&] { driveForward(world, body, 10, kFrame); });
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, ahead), 1);
    // A volume appearing around it where it stands.
    BodyId around = world.create(trigger(world.position(body), {3, 3, 3}));
    runSteps(world, 3, recorder);
    EXPECT_EQ(recorder.count(Kind::TriggerEnter, body, around), 1);
}

TEST(PhysicsWorldKinematic, AKinematicBodyMovesWithTheVelocityOfNormalMovesButNotOfTeleports) {
    PhysicsWorld world;
    BodyDesc k = dynamic({0, 0, 0});
    k.isKinematic = true;
    BodyId body = world.create(k);
    world.setPose(body, {0, 0, 0.2f}, Quaternion::identity(), false);
    world.step(kStep);
    // A move of 0.2 within a step of 0.02 is a speed of 10, which lets a kinematic body push
    // others as if it were really travelling.
    EXPECT_NEAR(world.velocity(body).z, 10, 1e-3f);
    world.setPose(body, {0, 0, 50}, Quaternion::identity(), true);
    world.step(kStep);
    // The jump of nearly 50 units must not turn into a huge speed, and the 10 from the earlier
    // move must be gone as well.
    EXPECT_NEAR(world.velocity(body).magnitude(), 0, 1e-4f);
    EXPECT_EQ(world.position(body), Vector3(0, 0, 50));
}

TEST(PhysicsWorldRigidBody, GravityCanBeSwitchedPerBodyAndChangedForTheWorld) {
    PhysicsWorld world;
    EXPECT_EQ(world.gravity(), PhysicsWorld::kDefaultGravity);
    BodyId falling = world.create(dynamic({0, 0, 0}));
    BodyDesc f = dynamic({5, 0, 0});
    f.useGravity = false;
    BodyId floating = world.create(f);
    world.step(kStep);
    EXPECT_NEAR(world.velocity(falling).y, -9.81f * kStep, 1e-5f);
    EXPECT_EQ(world.velocity(floating), Vector3::zero());

    world.setGravity({2, 0, 0});
    // This body was made without gravity, so switching it on must pick up the world's present
    // value and not the one from its creation.
    world.setUseGravity(floating, true);
    world.setVelocity(falling, Vector3::zero());
    world.step(kStep);
    EXPECT_NEAR(world.velocity(falling).x, 2 * kStep, 1e-5f);
    EXPECT_NEAR(world.velocity(floating).x, 2 * kStep, 1e-5f);
    world.setUseGravity(falling, false);
    world.step(kStep);
    // Without gravity the speed stays as it was: switching off stops further gain and takes
    // nothing back.
    EXPECT_NEAR(world.velocity(falling).x, 2 * kStep, 1e-5f);
}

TEST(PhysicsWorldRigidBody, FrozenAxesDoNotTurn) {
    struct Case {
        const char* name;
        bool all, x, y, z;
        bool turnsAboutX, turnsAboutY;
    };
    // The whole freeze and the single axes are separate settings. The row with everything frozen
    // passes false for each axis, so setting the axes must not undo the whole freeze.
    const Case cases[] = {
        {"free", false, false, false, false, true, true},
        {"all frozen", true, false, false, false, false, false},
        {"only Y frozen", false, false, true, false, true, false},
        {"only X frozen", false, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        BodyDesc d = dynamic({0, 0, 0});
        d.useGravity = false;
        d.freezeRotation = c.all;
        BodyId body = world.create(d);
        world.setFreezeRotationAxes(body, c.x, c.y, c.z);
        world.setAngularVelocity(body, {2, 2, 0});
        // Read before any step: a frozen axis drops its part of the angular velocity as soon as it
        // is set.
        EXPECT_EQ(std::fabs(world.angularVelocity(body).x) > 1, c.turnsAboutX);
        EXPECT_EQ(std::fabs(world.angularVelocity(body).y) > 1, c.turnsAboutY);
        Recorder recorder;
        runSteps(world, 10, recorder);
        // A free axis turns at 2 radians a second for 0.2 seconds, about 23 degrees, far above the
        // limit of 1.
        bool turned = Quaternion::angle(world.rotation(body), Quaternion::identity()) > 1;
        EXPECT_EQ(turned, c.turnsAboutX || c.turnsAboutY);
    }
}

TEST(PhysicsWorldRigidBody, ATeleportSticksAndANormalMoveIsKeptToo) {
    PhysicsWorld world;
    world.create(ground());
    BodyId body = world.create(dynamic({0, 0.5f, 0}));
    Recorder recorder;
    runSteps(world, 20, recorder);
    world.setPose(body, {3, 0.5f, 40}, Quaternion::identity(), true);
    world.step(kStep);
    Vector3 p = world.position(body);
    // The step after the teleport must not pull the body back to where it rested before.
    EXPECT_NEAR(p.x, 3, 1e-3f);
    EXPECT_NEAR(p.y, 0.5f, 0.01f);
    EXPECT_NEAR(p.z, 40, 1e-3f);
    world.setPose(body, {3, 0.5f, 41}, Quaternion::identity(), false);
    world.step(kStep);
    EXPECT_NEAR(world.position(body).z, 41, 1e-3f);
}

TEST(PhysicsWorldRigidBody, AColliderGivenARigidBodyFallsAndStopsWhenItIsTakenAway) {
    PhysicsWorld world;
    BodyId box = world.create(solid({0, 10, 0}));
    Recorder recorder;
    runSteps(world, 10, recorder);
    // A collider without a rigid body stays put, gravity or not.
    EXPECT_EQ(world.position(box), Vector3(0, 10, 0));
    world.setRigidBody(box, true);
    EXPECT_TRUE(world.describe(box).hasRigidBody);
    runSteps(world, 25, recorder);
    float y = world.position(box).y;
    // It has fallen about 1.27 from 10 by now.
    EXPECT_LT(y, 9);
    world.setRigidBody(box, false);
    runSteps(world, 25, recorder);
    // Taking the rigid body away leaves the collider where the fall had brought it, with no speed
    // left over.
    EXPECT_NEAR(world.position(box).y, y, 1e-5f);
    EXPECT_EQ(world.velocity(box), Vector3::zero());
}

// ---------------------------------------------------------------------------------------------
// A scene's wake makes its static boxes in one run; the broadphase takes such a run at once. It
// must end as the same boxes made one at a time (here by a call between every two): the same
// pairs entered, the bodies in about the same places. Not to the bit, nor every contact that
// flickers over a seam: Bullet's solver takes contacts in the order its trees hold them.

struct Track {
    PhysicsWorld world;
    // Handles in the order of creation. Both tracks are filled in the same order, so one index
    // means the same body in each.
    std::vector<BodyId> ids;
};

// Cubes on seams of a track of ground tiles with markers on it; some cubes come before the
// tiles, some after them, as a scene's order puts them.
void buildTrack(Track& t, bool oneAtATime) {
    auto add = [&](const BodyDesc& d) {
        t.ids.push_back(t.world.create(d));
        // The answer is not needed; the call comes between two creations and so ends the run,
        // which leaves the single track with runs of one.
        if (oneAtATime) (void)t.world.valid(t.ids.back());
    };
    // Resting on the tiles from the start: their pairs come from the tiles' inserts alone.
    add(dynamic({0.3f, 0.4f, 2.0f}, {0.8f, 0.8f, 0.8f}));
    // Its underside is at -0.01, a centimetre into the tile. With no gravity and no drive, nothing
    // but that first overlap brings the pair about.
    BodyDesc floating = dynamic({-0.2f, 0.49f, 6.0f}, {1, 1, 1});
    floating.useGravity = false;  // still until pushed out: only the insert finds its pair
    add(floating);
    for (int i = 0; i < 300; ++i) {
        add(solid({0, -0.5f, float(i)}, {3, 1, 1}));
        // Every seventh tile, starting with the fourth, gets a thin marker on the seam to its
        // neighbour.
        if (i % 7 == 3) add(trigger({0, 0.5f, i + 0.5f}, {3, 1, 0.05f}));
    }
    // This cube comes after the tiles and markers, with just the 40 side boxes made later; the
    // test finds it by counting back from the end.
    add(dynamic({0.1f, 0.5f, 11.0f}, {0.9f, 0.9f, 0.9f}));
    for (int i = 0; i < 40; ++i) add(solid({2.5f, -0.5f, float(i) * 2}, {2, 1, 2}));
}

TEST(PhysicsWorldBatch, StaticBoxesMadeInOneRunEndAsWhenMadeOneAtATime) {
    Track batched, single;
    buildTrack(batched, false);
    buildTrack(single, true);
    ASSERT_EQ(batched.ids.size(), single.ids.size());
    // The first two bodies made and the third cube, which has 40 boxes after it and so sits 41
    // from the end.
    std::vector<std::size_t> cubes{0, 1, batched.ids.size() - 41};
    Recorder a, b;
    for (int step = 0; step < 150; ++step) {
        // The floating cube is left alone, so its contact has to come from the start pose. The
        // other two go 0.12 in each step, 18 units in all, over many seams.
        for (std::size_t c : {cubes[0], cubes[2]}) {
            driveForward(batched.world, batched.ids[c], 6, kStep);
            driveForward(single.world, single.ids[c], 6, kStep);
        }
        batched.world.step(kStep);
        single.world.step(kStep);
        a.take(batched.world);
        b.take(single.world);
    }
    // Two empty lists would also be equal, so the run must have produced both kinds of reports.
    ASSERT_GT(a.count(Kind::TriggerEnter), 0);
    ASSERT_GT(a.count(Kind::CollisionEnter), 0);
    auto pairsEntered = [](const Recorder& r) {
        // Slot numbers can be compared across the two worlds because the bodies were made in the
        // same order. A set drops both the order and the repeats, which may differ between the two
        // ways.
        std::set<std::tuple<Kind, std::uint32_t, std::uint32_t>> pairs;
        for (const ContactEvent& e : r.all) pairs.insert({e.kind, e.a.index, e.b.index});
        return pairs;
    };
    EXPECT_EQ(pairsEntered(a), pairsEntered(b));
    // The free cubes tumble over the seams, where the solver's order shows by a few centimetres.
    for (std::size_t c : cubes) {
        Vector3 p = batched.world.position(batched.ids[c]), q = single.world.position(single.ids[c]);
        EXPECT_LT((p - q).magnitude(), 0.1f);
    }
    // A place far along the track that no cube came near: boxes made in a run have to be found by
    // rays too.
    auto hit = batched.world.raycast({0, 5, 150.5f}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit.has_value());
}

}  // namespace
}  // namespace engine
