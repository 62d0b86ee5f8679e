#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BodyDesc.h"
#include "engine/physics/BodyId.h"
#include "engine/physics/ContactEvent.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RayHit.h"
#include "engine/physics/backend/BodyRecord.h"
#include "engine/physics/backend/TouchHit.h"

// Bullet stays out of this header so that PhysicsWorld.cpp, outside backend/, can include it.
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btTransform;
class btVector3;
class btCollisionObject;
struct btBroadphaseProxy;
struct btDbvt;
struct btDbvtAabbMm;
struct btDbvtProxy;

namespace engine {

class BatchBroadphase;
class PairFilter;

// PhysicsWorld's implementation on a btDiscreteDynamicsWorld. Solid pairs go through Bullet's
// solver and are read from its manifolds after the step; trigger pairs never enter Bullet's
// pair cache and are found by sweeps and contact tests of the bodies that carry a rigid body.
// Static colliders stay out of Bullet's object list (its per-step loops visit every object
// there), a scene's worth of them goes into its broadphase in one batch, and rays are answered
// from an index of the statics of our own.
//
// Report order is ours, not the order in which Bullet's trees or lists happen to hold things.
// The reports of one step are sorted by
//   1. phase: what setPose moves since the last step entered, then the collisions of the step,
//      then the triggers met along each body's motion in the step, then the triggers its end
//      pose touches;
//   2. when: setPose moves in the order they were made, each by how far along the move it met
//      the other body; the step's motion by how far along it; collisions and end-pose touches
//      all at once;
//   3. the first body's id (ContactEvent::a), then the other's (ids by slot, BodyId::index).
// A pair is reported once, at its first place in that order. Ray hits come nearest first, and
// at equal distances the lower body id first.
class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    BodyId create(const BodyDesc& desc);
    void destroy(BodyId id);
    bool valid(BodyId id) const;
    std::size_t bodyCount() const { return count_; }
    BodyDesc describe(BodyId id) const;

    void setPose(BodyId id, Vector3 position, Quaternion rotation, bool teleport);
    Vector3 position(BodyId id) const;
    Quaternion rotation(BodyId id) const;

    void setScale(BodyId id, Vector3 scale);
    void setBox(BodyId id, Vector3 size, Vector3 center);
    void setTrigger(BodyId id, bool isTrigger);
    void setEnabled(BodyId id, bool enabled);
    void setLayer(BodyId id, int layer);
    void setUser(BodyId id, std::uint64_t user);

    void setRigidBody(BodyId id, bool hasRigidBody);
    void setKinematic(BodyId id, bool isKinematic);
    void setUseGravity(BodyId id, bool useGravity);
    void setMass(BodyId id, float mass);
    void setFreezeRotation(BodyId id, bool freeze);
    void setFreezeRotationAxes(BodyId id, bool x, bool y, bool z);

    Vector3 velocity(BodyId id) const;
    void setVelocity(BodyId id, Vector3 velocity);
    Vector3 angularVelocity(BodyId id) const;
    void setAngularVelocity(BodyId id, Vector3 radiansPerSecond);
    bool isSleeping(BodyId id) const;

    void addForce(BodyId id, Vector3 force, ForceMode mode);
    void addExplosionForce(BodyId id, float force, Vector3 center, float radius, float upwards,
                           ForceMode mode);

    void setGravity(Vector3 gravity);
    Vector3 gravity() const { return gravity_; }

    void step(float dt);
    const std::vector<ContactEvent>& events() const { return events_; }

    std::vector<RayHit> raycast(Vector3 origin, Vector3 direction, float length, LayerMask mask,
                                bool hitTriggers, bool all) const;

private:
    // A report waiting for the end of the step, with its place in the report order: phase 0 pose
    // moves, 1 collisions, 2 touches along the step's motion, 3 what only the end pose touches;
    // `order` is the when within the phase.
    struct Candidate {
        ContactEvent::Kind kind;
        std::uint32_t a, b;
        std::uint32_t generationA, generationB;
        int phase;
        double order;
        Vector3 point, normal;
    };

    BodyRecord* find(BodyId id);
    const BodyRecord* find(BodyId id) const;
    btRigidBody* rigidBody(const BodyRecord& record) const;
    // A stale handle gets nothing; a rigid body that is kinematic gets nothing either.
    btRigidBody* dynamicBody(BodyId id) const;

    void buildShape(BodyRecord& record);
    void buildObject(std::uint32_t slot, const btTransform& frame);
    void applyRigidSettings(BodyRecord& record);
    void applyFlags(BodyRecord& record);
    // Takes the body out of Bullet's world and puts it back with its current flags, so Bullet
    // forgets the pairs it made under the old ones.
    void relink(BodyRecord& record);
    void unlink(BodyRecord& record);
    void rebalanceAfterInserts(int inserts);
    // A static collider into and out of the broadphase, but not into Bullet's object list.
    void linkStatic(BodyRecord& record);
    void unlinkStatic(BodyRecord& record);
    // Bounds refreshed in Bullet and in the static index.
    void refreshBounds(BodyRecord& record);
    void syncStaticLeaf(BodyRecord& record);
    void dropStaticLeaf(BodyRecord& record);
    void flushStaticIndex();
    void flushTriggerIndex();
    void maintainIndices();
    // Every proxy whose leaf may meet the volume, for the caller to sift: the statics the index
    // finds near it, then every rigid body's.
    template <class F>
    void forEachProxyNear(const btDbvtAabbMm& volume, F&& f);
    // Links in the static boxes made since the last other call.
    void flushStatics();
    void refreshShape(BodyRecord& record, Vector3 position, Quaternion rotation);
    void ensureShape(BodyRecord& record);

    // Keeps the trigger index in step with the body's pose, shape and flags.
    static bool wantsTriggerLeaf(const BodyRecord& record);
    void syncTriggerLeaf(BodyRecord& record);
    void dropTriggerLeaf(BodyRecord& record);
    // The trigger bodies whose bounds meet low..high, for a mover that is no trigger itself.
    void triggersNear(std::uint32_t self, const btVector3& low, const btVector3& high);
    // Whether triggersNear would find anything, without listing it.
    bool anyTriggerNear(std::uint32_t self, const btVector3& low, const btVector3& high);
    bool foundCovers(const btVector3& low, const btVector3& high) const;
    void searchTriggerIndex(const btVector3& low, const btVector3& high);
    // Whether the pair's report is already decided without a narrow-phase test: it touched at
    // the end of the last step, so it reports nothing, or `earlier` holds a trigger report of
    // the same two bodies from a phase up to `upToPhase`, which comes first.
    bool pairSettled(std::uint32_t self, std::uint32_t other, const std::vector<Candidate>& earlier,
                     int upToPhase) const;
    void forgetPairs(std::uint32_t slot);
    void wakeNear(const btCollisionObject& object);
    void sweep(std::uint32_t slot, const btTransform& from, const btTransform& to, int phase, double order,
               std::vector<Candidate>& out);
    // The part of a sweep with triggers near; a slide passes its bounds, a turn nothing.
    void sweepNear(std::uint32_t slot, const btTransform& from, const btTransform& to,
                   const btVector3* slideLow, const btVector3* slideHigh, int phase, double order,
                   std::vector<Candidate>& out);
    void collectCollisions();
    void collectTriggerTouches();
    void emit();

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<BatchBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    // Every static collider in the world, balanced, over bounds that hold whatever Bullet's
    // broadphase keeps for it: a ray visits the few boxes near it, not Bullet's tree of all.
    std::unique_ptr<btDbvt> staticIndex_;
    std::vector<const btDbvtNode*> indexWalk_;
    // A wake's statics, waiting to go into the index a few steps later, and its triggers,
    // waiting for the end of the batch.
    std::vector<std::uint32_t> staticIndexPending_;
    std::vector<std::uint32_t> triggerIndexPending_;
    int pendingSteps_ = 0;        // steps since the last wake left something pending
    int staticIndexInserts_ = 0;  // since the index was last balanced
    std::vector<btBroadphaseProxy*> bodyProxies_;
    std::unique_ptr<PairFilter> filter_;
    // Static triggers only: the sweep and overlap queries of a solid mover can only report
    // triggers, and walking Bullet's tree would visit every ground box on the way.
    std::unique_ptr<btDbvt> triggerIndex_;
    int triggerIndexInserts_ = 0;       // since the index was last balanced
    std::uint64_t triggerVersion_ = 0;  // counts changes of the index's leaves
    std::vector<const btDbvtNode*> walk_;
    // The last index search, made over a margin around what was asked: a mover's next few
    // queries fall inside it and only sift what it found.
    std::uint64_t foundVersion_ = ~std::uint64_t{0};
    Vector3 foundLow_, foundHigh_;
    std::vector<btCollisionObject*> found_;
    std::vector<btCollisionObject*> nearTriggers_;

    // Boxes of one size share one Bullet shape (a level is mostly unit boxes); nothing here
    // scales or re-margins a shape once made, so sharing changes no result.
    struct SharedShape {
        btBoxShape* shape = nullptr;
        std::uint32_t users = 0;
    };
    using ShapeKey = std::array<std::uint32_t, 3>;  // the half extents' bits
    btBoxShape* acquireShape(BodyRecord& record);
    void releaseShape(Vector3 halfExtents);
    std::map<ShapeKey, SharedShape> shapes_;

    std::vector<BodyRecord> records_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> rigidSlots_;  // bodies with a rigid body, in the order they got it
    std::size_t count_ = 0;
    int insertsSinceRebalance_ = 0;
    Vector3 gravity_;

    std::vector<Candidate> poseTouches_;  // from normal setPose moves since the last step
    std::uint32_t poseMoves_ = 0;
    // Pair keys, sorted: a step touches few pairs, and flat lists cost no allocation per step.
    std::vector<std::uint64_t> triggerPairs_;  // trigger pairs touching at the end of the last step
    std::vector<std::uint64_t> contactPairs_;  // solid pairs in contact after the last step

    // Scratch kept between steps to spare allocations.
    std::vector<Candidate> candidates_;
    std::vector<std::uint32_t> moverSlots_;  // bodies that move this step, and where they started
    std::vector<btTransform> moverStarts_;
    std::vector<TouchHit> hits_;
    std::vector<std::uint64_t> nextTriggerPairs_, nextContactPairs_, seen_;
    std::vector<ContactEvent> events_;
};

}  // namespace engine
