// One physics step of a level-sized world: our PhysicsWorld against the same world on raw
// Bullet calls. Each iteration moves the cube along the track by its pose, as the game does
// every frame, and runs one 0.02 s step with its contact reports.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::BodyDesc;
using engine::BodyId;
using engine::PhysicsWorld;
using engine::Quaternion;
using engine::Vector3;

constexpr float kStep = 0.02f;
constexpr float kCubeSpeed = 10;
constexpr int kGroundTiles = 1000;  // 2 m wide, 1 m long, along +Z
constexpr int kScenery = 1000;      // boxes beside the track
constexpr int kTriggers = 200;      // thin markers, gems and crowns over the track
constexpr float kTrackLength = kGroundTiles;
constexpr int kLap = static_cast<int>(kTrackLength / (kCubeSpeed * kStep));

struct Box {
    Vector3 position;
    Vector3 size;
    bool trigger;
};

// A fixed level: the same boxes for both worlds on every run.
std::vector<Box> level() {
    std::vector<Box> boxes;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kGroundTiles; ++i) boxes.push_back({{0, -0.5f, i + 0.5f}, {2, 1, 1}, false});
    for (int i = 0; i < kScenery; ++i) {
        float side = next() < 0.5f ? -1.f : 1.f;
        Vector3 size{0.5f + 2 * next(), 0.5f + 4 * next(), 0.5f + 2 * next()};
        boxes.push_back({{side * (3 + 10 * next()), size.y / 2 - 1, kTrackLength * next()}, size, false});
    }
    for (int i = 0; i < kTriggers; ++i) {
        float z = (i + 0.5f) * kTrackLength / kTriggers;
        boxes.push_back({{0, 1, z}, {2, 2, 0.1f}, true});
    }
    return boxes;
}

// One frame of each world, kept out of line so that an instruction profile can count exactly
// this: valgrind --tool=callgrind --toggle-collect='*ourFrame*' (or '*RawWorld::frame*')
// bench/physics_bench --benchmark_filter=Lap runs one lap of the track, kLap frames, in each.
[[gnu::noinline]] std::size_t ourFrame(PhysicsWorld& world, BodyId id) {
    Vector3 p = world.position(id);
    bool wrap = p.z > kTrackLength - 2;
    Vector3 next = wrap ? Vector3{0, p.y, 1} : Vector3{p.x, p.y, p.z + kCubeSpeed * kStep};
    world.setPose(id, next, Quaternion::identity(), wrap);
    world.step(kStep);
    return world.events().size();
}

// The level and its cube, settled on the ground. Made in one run, as a scene's wake makes it,
// or one box at a time with a call between, as boxes added while a level plays come.
BodyId buildLevel(PhysicsWorld& world, bool oneAtATime = false) {
    for (const Box& b : level()) {
        BodyDesc d;
        d.position = b.position;
        d.size = b.size;
        d.isTrigger = b.trigger;
        BodyId id = world.create(d);
        if (oneAtATime) benchmark::DoNotOptimize(world.valid(id));
    }
    BodyDesc cube;
    cube.position = {0, 0.5f, 1};
    cube.hasRigidBody = true;
    cube.freezeRotation = true;
    BodyId id = world.create(cube);
    for (int i = 0; i < 10; ++i) world.step(kStep);
    return id;
}

void BM_PhysicsWorldStep(benchmark::State& state) {
    PhysicsWorld world;
    BodyId id = buildLevel(world);

    std::size_t enters = 0;
    for (auto _ : state) {
        enters += ourFrame(world, id);
        benchmark::DoNotOptimize(enters);
    }
    state.counters["bodies"] = static_cast<double>(world.bodyCount());
    state.counters["reports/step"] = static_cast<double>(enters) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsWorldStep);
BENCHMARK(BM_PhysicsWorldStep)->Name("BM_PhysicsWorldLap")->Iterations(kLap);

// The same world with its boxes made one at a time: the broadphase's trees must not chain.
void BM_PhysicsWorldStepOneByOne(benchmark::State& state) {
    PhysicsWorld world;
    BodyId id = buildLevel(world, true);
    std::size_t enters = 0;
    for (auto _ : state) {
        enters += ourFrame(world, id);
        benchmark::DoNotOptimize(enters);
    }
}
BENCHMARK(BM_PhysicsWorldStepOneByOne);

// The same level straight on Bullet, written the way one would without our layer: triggers are
// objects without contact response, reports come from the manifolds after the step. It counts
// the same enters here, but only because the cube is longer than a step: it has no sweep, so a
// faster body or a pose jump passes thin triggers unseen (Bullet's own continuous collision
// skips objects without contact response, and pose writes are never swept), and it keeps no
// contact order, points or normals. Those are what our layer pays for on top. It pays back
// more: its trigger pairs never reach Bullet's narrow phase, its static boxes stay out of the
// object list that Bullet's every step walks and sit in a balanced tree of their own within
// Bullet's broadphase, and rays are looked up in an index of the statics.
class RawWorld {
public:
    explicit RawWorld(bool tuned)
        : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(!tuned);
        for (const Box& b : level()) {
            auto shape = std::make_unique<btBoxShape>(btVector3(b.size.x / 2, b.size.y / 2, b.size.z / 2));
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                                  btVector3(b.position.x, b.position.y, b.position.z)));
            if (b.trigger)
                object->setCollisionFlags(object->getCollisionFlags() |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world_.addCollisionObject(object.get());
            if (tuned) object->forceActivationState(ISLAND_SLEEPING);
            shapes_.push_back(std::move(shape));
            objects_.push_back(std::move(object));
        }
        cubeShape_ = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        btVector3 inertia;
        cubeShape_->calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, cubeShape_.get(), inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f, 1));
        cube_ = std::make_unique<btRigidBody>(info);
        cube_->setAngularFactor(0);
        cube_->setActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(cube_.get());
        for (int i = 0; i < 10; ++i) world_.stepSimulation(kStep, 0, kStep);
    }
    ~RawWorld() {
        world_.removeRigidBody(cube_.get());
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }

    [[gnu::noinline]] std::size_t frame() {
        btTransform t = cube_->getWorldTransform();
        btVector3 p = t.getOrigin();
        bool wrap = p.z() > kTrackLength - 2;
        t.setOrigin(wrap ? btVector3(0, p.y(), 1) : p + btVector3(0, 0, kCubeSpeed * kStep));
        cube_->setWorldTransform(t);
        cube_->setInterpolationWorldTransform(t);
        world_.stepSimulation(kStep, 0, kStep);

        std::size_t enters = 0;
        touching_.swap(previous_);
        touching_.clear();
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            auto pair = std::make_pair(m->getBody0(), m->getBody1());
            if (touching_.insert(pair).second && previous_.count(pair) == 0) ++enters;
        }
        return enters;
    }

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::unique_ptr<btBoxShape> cubeShape_;
    std::unique_ptr<btRigidBody> cube_;
    std::set<std::pair<const btCollisionObject*, const btCollisionObject*>> touching_, previous_;
};

void rawStep(benchmark::State& state, bool tuned) {
    RawWorld world(tuned);
    std::size_t enters = 0;
    for (auto _ : state) {
        enters += world.frame();
        benchmark::DoNotOptimize(enters);
    }
    state.counters["reports/step"] = static_cast<double>(enters) / static_cast<double>(state.iterations());
}

// Static boxes asleep and their bounds left alone between steps, as PhysicsWorld sets Bullet up.
void BM_RawBulletStep(benchmark::State& state) { rawStep(state, true); }
BENCHMARK(BM_RawBulletStep);
BENCHMARK(BM_RawBulletStep)->Name("BM_RawBulletLap")->Iterations(kLap);

// Both worlds in one process, in turns of a few hundred frames each, each turn timed: a burst of
// load on a shared machine falls on both sides, so the ratio holds where two runs one after the
// other drift apart. Counters: our time over raw Bullet's, and each side's time per frame.
void BM_PhysicsWorldVsRaw(benchmark::State& state) {
    constexpr int kTurn = 200;
    PhysicsWorld world;
    BodyId id = buildLevel(world);
    RawWorld raw(true);
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    std::size_t enters = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            bool runOurs = (side == 0) == oursFirst;
            Clock::time_point start = Clock::now();
            for (int i = 0; i < kTurn; ++i) enters += runOurs ? ourFrame(world, id) : raw.frame();
            (runOurs ? ours : theirs) += Clock::now() - start;
        }
        oursFirst = !oursFirst;
        benchmark::DoNotOptimize(enters);
    }
    double frames = static_cast<double>(state.iterations()) * kTurn;
    state.counters["ours/raw"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(theirs);
    state.counters["ours_us"] = std::chrono::duration<double, std::micro>(ours).count() / frames;
    state.counters["raw_us"] = std::chrono::duration<double, std::micro>(theirs).count() / frames;
}
BENCHMARK(BM_PhysicsWorldVsRaw)->Unit(benchmark::kMillisecond);

// Bullet's defaults: every box's bounds recomputed every step.
void BM_RawBulletStepDefaults(benchmark::State& state) { rawStep(state, false); }
BENCHMARK(BM_RawBulletStepDefaults);

// The cube's ground test, once a frame.
void BM_PhysicsWorldGroundRay(benchmark::State& state) {
    PhysicsWorld world;
    for (const Box& b : level()) {
        BodyDesc d;
        d.position = b.position;
        d.size = b.size;
        d.isTrigger = b.trigger;
        d.layer = b.trigger ? 0 : 8;
        world.create(d);
    }
    // Steady state: by now the broadphase has settled its static boxes into their own tree.
    for (int i = 0; i < 100; ++i) world.step(kStep);
    float z = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        z = z > kTrackLength - 1 ? 0.5f : z + 0.2f;
        hits += world.raycast({0, 0.5f, z}, Vector3::down(), 0.6f, engine::LayerMask::layer(8)).has_value();
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PhysicsWorldGroundRay);

}  // namespace

BENCHMARK_MAIN();
