#include "engine/physics/backend/BulletWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <utility>

#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/backend/BatchBroadphase.h"
#include "engine/physics/backend/BodyFlags.h"
#include "engine/physics/backend/BoxTouch.h"
#include "engine/physics/backend/BulletCommon.h"
#include "engine/physics/backend/OverlapCollector.h"
#include "engine/physics/backend/PairFilter.h"
#include "engine/physics/backend/RayCollector.h"
#include "engine/physics/backend/SweepCollector.h"

namespace engine {
namespace {

// A flat box still needs some thickness for Bullet's box tests.
constexpr float kMinHalfExtent = 0.0005f;
// Manifold points at most this far apart count as a contact. Resting contacts hover around zero
// and must not flicker in and out of touch; Bullet drops points beyond 0.02 anyway.
constexpr btScalar kContactOffset = 0.01f;
// Trigger overlaps: boxes whose faces touch count as inside.
constexpr btScalar kTouchSlop = 0.001f;
constexpr btScalar kAngularDamping = 0.05f;
// Bullet's defaults (0.8 m/s) would put a slowly sliding box to sleep.
constexpr btScalar kSleepLinear = 0.05f;
constexpr btScalar kSleepAngular = 0.05f;
constexpr btScalar kWakeMargin = 0.05f;
// A run of new statics this large waits for the steps after it to go into the indices.
constexpr std::size_t kWaitingWake = 64;
// How far around a mover's query the trigger index is searched, so that its next ones only sift.
constexpr btScalar kFoundMargin = 1;
// How far past a sliding box's start and end bounds its sweep still looks for triggers.
constexpr btScalar kSweepReach = 0.05f;
// The static index's bounds hold the broadphase's, with room for the rounding of a ray's hit on
// a face: the fixed set's leaves are exactly the broadphase's bounds, and a ray only counts the
// boxes it really meets.
constexpr btScalar kIndexSlack = 0.01f;

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t{a} << 32) | b;
}

bool containsKey(const std::vector<std::uint64_t>& sorted, std::uint64_t key) {
    return std::binary_search(sorted.begin(), sorted.end(), key);
}

void sortKeys(std::vector<std::uint64_t>& keys) {
    // A step's few keys: an insertion sort is all the code a usual step runs.
    if (keys.size() > 16) {
        std::sort(keys.begin(), keys.end());
    } else {
        for (std::size_t i = 1; i < keys.size(); ++i)
            for (std::size_t j = i; j > 0 && keys[j] < keys[j - 1]; --j) std::swap(keys[j], keys[j - 1]);
    }
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

bool isFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool unitRotation(Quaternion in, Quaternion& out) {
    float n = std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z + in.w * in.w);
    if (!std::isfinite(n) || n < 1e-6f) return false;
    out = Quaternion(in.x / n, in.y / n, in.z / n, in.w / n);
    return true;
}

Vector3 halfExtents(const BodyDesc& desc) {
    Vector3 s = Vector3::scale(desc.size, desc.scale);
    return Vector3(std::max(std::fabs(s.x) * 0.5f, kMinHalfExtent),
                   std::max(std::fabs(s.y) * 0.5f, kMinHalfExtent),
                   std::max(std::fabs(s.z) * 0.5f, kMinHalfExtent));
}

btVector3 centerOffset(const BodyDesc& desc) { return bullet::toBt(Vector3::scale(desc.center, desc.scale)); }

// Bullet moves the box's own frame; the owner's pose sits back from it by the scaled centre,
// which also puts the centre of mass in the middle of the box.
btTransform boxFrame(Vector3 position, Quaternion rotation, const BodyDesc& desc) {
    btQuaternion q = bullet::toBt(rotation);
    return btTransform(q, bullet::toBt(position) + quatRotate(q, centerOffset(desc)));
}

Vector3 posePosition(const btTransform& frame, const BodyDesc& desc) {
    return bullet::fromBt(frame.getOrigin() - frame.getBasis() * centerOffset(desc));
}

void aabbOf(const btCollisionObject& object, btVector3& low, btVector3& high) {
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
}

void warn(const std::string& msg) { Log::warning("physics: " + msg); }

// The bounds Bullet's broadphase holds for the object, so that the trigger index offers what a
// query of Bullet's own would.
btDbvtVolume broadphaseBounds(const btCollisionObject& object) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    return btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
}

// Bullet's default pools hold 4,096 manifolds and pair algorithms, cleared on every world made
// (at start and every engine reset). A level keeps a handful: its one moving cube touches a few
// boxes at a time, and trigger pairs never reach Bullet. Past the pool Bullet takes the heap.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 128;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 128;
    return info;
}

btDbvtVolume indexBounds(const btCollisionObject& object) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    const btVector3 slack(kIndexSlack, kIndexSlack, kIndexSlack);
    return btDbvtVolume::FromMM(proxy->m_aabbMin - slack, proxy->m_aabbMax + slack);
}

// Whether the ray can meet the box of these bounds: Bullet's own clipping test, cheaper than
// the exact one of the collector.
bool rayMeets(const btDbvtVolume& volume, const RayCollector& ray) {
    btVector3 bounds[2] = {volume.Mins(), volume.Maxs()};
    btScalar tmin = 1;
    return btRayAabb2(ray.rayFrom(), ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0,
                      ray.m_lambda_max);
}

// Every leaf of `index` whose bounds meet `volume`, depth first, children in order, on a
// reused stack; `leaf` gets the leaf's broadphase proxy.
template <class F>
void walkIndex(const btDbvt& index, std::vector<const btDbvtNode*>& stack, const btDbvtVolume& volume,
               F&& leaf) {
    if (stack.size() < 64) stack.resize(64);
    std::size_t depth = 0;
    if (index.m_root != nullptr) stack[depth++] = index.m_root;
    while (depth > 0) {
        const btDbvtNode* node = stack[--depth];
        if (!Intersect(node->volume, volume)) continue;
        if (node->isinternal()) {
            if (depth + 2 > stack.size()) stack.resize(stack.size() * 2);
            stack[depth++] = node->childs[0];
            stack[depth++] = node->childs[1];
            continue;
        }
        leaf(static_cast<btDbvtProxy*>(static_cast<btCollisionObject*>(node->data)->getBroadphaseHandle()));
    }
}

}  // namespace

BulletWorld::BulletWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>(poolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<BatchBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())),
      staticIndex_(std::make_unique<btDbvt>()),
      filter_(std::make_unique<PairFilter>()),
      triggerIndex_(std::make_unique<btDbvt>()),
      gravity_(PhysicsWorld::kDefaultGravity) {
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // A level is thousands of static boxes; they only move through our calls, which update
    // their bounds there and then.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(bullet::toBt(gravity_));
}

BulletWorld::~BulletWorld() {
    flushStatics();
    for (BodyRecord& record : records_) {
        if (!record.alive) continue;
        unlink(record);
        delete record.object;
    }
    for (auto& [key, shared] : shapes_) delete shared.shape;
    shapes_.clear();
    world_.reset();
    filter_.reset();
}

namespace {
std::array<std::uint32_t, 3> shapeKey(Vector3 half) {
    return {std::bit_cast<std::uint32_t>(half.x), std::bit_cast<std::uint32_t>(half.y),
            std::bit_cast<std::uint32_t>(half.z)};
}
}  // namespace

// Bullet keeps the collision margin inside the extents it is given, so the box is exact.
btBoxShape* BulletWorld::acquireShape(BodyRecord& record) {
    record.halfExtents = halfExtents(record.desc);
    SharedShape& shared = shapes_[shapeKey(record.halfExtents)];
    if (shared.shape == nullptr) shared.shape = new btBoxShape(bullet::toBt(record.halfExtents));
    ++shared.users;
    return shared.shape;
}

void BulletWorld::releaseShape(Vector3 half) {
    auto it = shapes_.find(shapeKey(half));
    if (it == shapes_.end() || --it->second.users > 0) return;
    delete it->second.shape;
    shapes_.erase(it);
}

void BulletWorld::flushStatics() {
    if (!broadphase_->batching()) return;
    bodyProxies_.clear();
    for (std::uint32_t slot : rigidSlots_) {
        const BodyRecord& record = records_[slot];
        if (record.inWorld) bodyProxies_.push_back(record.object->getBroadphaseHandle());
    }
    std::size_t added = broadphase_->endBatch(bodyProxies_);
    // A few boxes at a time go into the tree of still proxies wherever its inserts put them, and
    // count towards its next rebuild; a scene's worth is spread out.
    if (added < kWaitingWake) rebalanceAfterInserts(static_cast<int>(added));
    // Triggers are few and every mover's queries need them. Of the other statics, a few (a
    // trail segment, a piece of debris) go into the ray index at once; a scene's worth waits for
    // the steps after it.
    flushTriggerIndex();
    if (staticIndexPending_.size() < kWaitingWake) flushStaticIndex();
}

void BulletWorld::maintainIndices() {
    // What a scene's wake left for the indices is done in the steps after it, one piece a step,
    // so that the frame that wakes a level pays for none of it. Until then rays walk Bullet's
    // own tree.
    if (++pendingSteps_ < 4) return;
    if (!staticIndexPending_.empty()) {
        flushStaticIndex();
    } else if (staticIndexInserts_ > std::max(32, staticIndex_->m_leaves / 4)) {
        // Inserts along a track chain an index; balanced again once a quarter of it is new.
        staticIndex_->optimizeTopDown(4);
        staticIndexInserts_ = 0;
    } else if (triggerIndexInserts_ > std::max(8, triggerIndex_->m_leaves / 4)) {
        // Split all the way down: Bullet's default merges the last 128 leaves of each branch
        // pair by pair, which costs more than the rest of a wake.
        triggerIndex_->optimizeTopDown(4);
        triggerIndexInserts_ = 0;
    }
}

void BulletWorld::flushTriggerIndex() {
    spreadOrder(triggerIndexPending_.size(), [this](std::size_t j) {
        BodyRecord& record = records_[triggerIndexPending_[j]];
        if (!record.alive || record.triggerLeaf != nullptr || !wantsTriggerLeaf(record)) return;
        record.triggerLeaf = triggerIndex_->insert(broadphaseBounds(*record.object), record.object);
        ++triggerIndexInserts_;
        ++triggerVersion_;
    });
    triggerIndexPending_.clear();
}

void BulletWorld::syncStaticLeaf(BodyRecord& record) {
    bool wanted = record.alive && record.inWorld && !record.desc.hasRigidBody;
    if (!wanted) {
        dropStaticLeaf(record);
        return;
    }
    if (record.staticLeaf != nullptr) {
        btDbvtVolume bounds = indexBounds(*record.object);
        staticIndex_->update(record.staticLeaf, bounds);
        return;
    }
    // A wake's statics go in together a few steps later, spread out.
    if (broadphase_->batching()) {
        staticIndexPending_.push_back(static_cast<std::uint32_t>(record.object->getUserIndex()));
        pendingSteps_ = 0;  // counted from the wake's end
        return;
    }
    record.staticLeaf = staticIndex_->insert(indexBounds(*record.object), record.object);
    ++staticIndexInserts_;
}

void BulletWorld::dropStaticLeaf(BodyRecord& record) {
    if (record.staticLeaf == nullptr) return;
    staticIndex_->remove(record.staticLeaf);
    record.staticLeaf = nullptr;
}

void BulletWorld::flushStaticIndex() {
    spreadOrder(staticIndexPending_.size(), [this](std::size_t j) {
        BodyRecord& record = records_[staticIndexPending_[j]];
        if (record.staticLeaf != nullptr || !record.alive || !record.inWorld || record.desc.hasRigidBody)
            return;
        record.staticLeaf = staticIndex_->insert(indexBounds(*record.object), record.object);
        ++staticIndexInserts_;
    });
    staticIndexPending_.clear();
}

template <class F>
void BulletWorld::forEachProxyNear(const btDbvtVolume& volume, F&& f) {
    walkIndex(*staticIndex_, indexWalk_, volume, f);
    for (std::uint32_t slot : rigidSlots_) {
        const BodyRecord& record = records_[slot];
        if (record.inWorld) f(static_cast<btDbvtProxy*>(record.object->getBroadphaseHandle()));
    }
}

void BulletWorld::refreshBounds(BodyRecord& record) {
    world_->updateSingleAabb(record.object);
    if (record.staticLeaf == nullptr) return;
    btDbvtVolume bounds = indexBounds(*record.object);
    staticIndex_->update(record.staticLeaf, bounds);
}

BodyRecord* BulletWorld::find(BodyId id) {
    flushStatics();
    if (id.generation == 0 || id.index >= records_.size()) return nullptr;
    BodyRecord& record = records_[id.index];
    return record.alive && record.generation == id.generation ? &record : nullptr;
}

const BodyRecord* BulletWorld::find(BodyId id) const { return const_cast<BulletWorld*>(this)->find(id); }

btRigidBody* BulletWorld::rigidBody(const BodyRecord& record) const {
    return record.desc.hasRigidBody ? static_cast<btRigidBody*>(record.object) : nullptr;
}

btRigidBody* BulletWorld::dynamicBody(BodyId id) const {
    const BodyRecord* record = find(id);
    if (record == nullptr || record->desc.isKinematic) return nullptr;
    return rigidBody(*record);
}

BodyId BulletWorld::create(const BodyDesc& desc) {
    BodyDesc d = desc;
    if (!isFinite(d.position)) {
        warn("a body's position is not a number; it starts at the origin");
        d.position = Vector3::zero();
    }
    if (!unitRotation(d.rotation, d.rotation)) {
        warn("a body's rotation is not a rotation; it starts unrotated");
        d.rotation = Quaternion::identity();
    }
    if (!isFinite(d.size) || !isFinite(d.center) || !isFinite(d.scale)) {
        warn("a box collider's size, centre or scale is not a number; it is a unit box");
        d.size = Vector3::one();
        d.center = Vector3::zero();
        d.scale = Vector3::one();
    }
    if (!LayerMask::isValidLayer(d.layer)) {
        warn("layer " + std::to_string(d.layer) + " is outside 0..31; the body is on layer 0");
        d.layer = 0;
    }
    if (!(d.mass > 0) || !std::isfinite(d.mass)) {
        // A plain collider's mass only matters once it is given a rigid body.
        if (d.hasRigidBody)
            warn("a rigid body's mass must be above 0, not " + std::to_string(d.mass) + "; it weighs 1");
        d.mass = 1;
    }

    // A run of static boxes (a scene's wake) goes into the broadphase in one batch, linked in
    // before anything else touches the world; a rigid body goes in on its own.
    if (d.hasRigidBody) {
        flushStatics();
    } else if (d.enabled && !broadphase_->batching()) {
        broadphase_->beginBatch();
    }

    std::uint32_t slot;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    BodyRecord& record = records_[slot];
    record.desc = d;
    record.alive = true;
    record.inWorld = false;
    record.stepStartVelocity = Vector3::zero();
    record.shapeStale = false;
    record.shape = acquireShape(record);
    buildObject(slot, boxFrame(d.position, d.rotation, d));
    relink(record);
    if (d.hasRigidBody) rigidSlots_.push_back(slot);
    ++count_;
    return BodyId{slot, record.generation};
}

void BulletWorld::ensureShape(BodyRecord& record) {
    if (!record.shapeStale) return;
    record.shapeStale = false;
    Vector3 oldHalf = record.halfExtents;
    record.shape = acquireShape(record);
    if (record.object != nullptr) record.object->setCollisionShape(record.shape);
    releaseShape(oldHalf);
}

void BulletWorld::buildObject(std::uint32_t slot, const btTransform& frame) {
    BodyRecord& record = records_[slot];
    ensureShape(record);
    if (record.desc.hasRigidBody) {
        btRigidBody::btRigidBodyConstructionInfo info(record.desc.mass, nullptr, record.shape,
                                                      btVector3(0, 0, 0));
        info.m_startWorldTransform = frame;
        record.object = new btRigidBody(info);
    } else {
        record.object = new btCollisionObject();
        record.object->setCollisionShape(record.shape);
        record.object->setWorldTransform(frame);
    }
    record.object->setInterpolationWorldTransform(frame);
    record.object->setUserIndex(static_cast<int>(slot));
}

void BulletWorld::applyRigidSettings(BodyRecord& record) {
    btRigidBody* body = rigidBody(record);
    const BodyDesc& d = record.desc;
    if (d.isKinematic) {
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // Bullet derives a kinematic body's velocity from this; resetting it stops the body dead.
        body->setInterpolationWorldTransform(body->getWorldTransform());
    } else {
        btVector3 inertia;
        record.shape->calculateLocalInertia(d.mass, inertia);
        body->setMassProps(d.mass, inertia);
    }
    body->updateInertiaTensor();

    btVector3 factor(d.freezeRotation || d.freezeRotationX ? 0 : 1,
                     d.freezeRotation || d.freezeRotationY ? 0 : 1,
                     d.freezeRotation || d.freezeRotationZ ? 0 : 1);
    body->setAngularFactor(factor);
    body->setAngularVelocity(body->getAngularVelocity() * factor);

    // After setMassProps: Bullet stores gravity as a force, mass included.
    if (d.useGravity && !d.isKinematic) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(bullet::toBt(gravity_));
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    body->setDamping(0, kAngularDamping);
    body->setSleepingThresholds(kSleepLinear, kSleepAngular);

    // Bullet's swept sphere only steps in when a step moves the body more than half its
    // thinnest side, so a fast fall cannot tunnel through the ground.
    Vector3 half = record.halfExtents;
    btScalar thinnest = std::min(half.x, std::min(half.y, half.z));
    body->setCcdMotionThreshold(thinnest);
    body->setCcdSweptSphereRadius(thinnest * btScalar(0.9));
}

void BulletWorld::applyFlags(BodyRecord& record) {
    const BodyDesc& d = record.desc;
    int flags = 0;
    if (d.isTrigger) flags |= BodyFlags::kTrigger;
    if (d.hasRigidBody) flags |= BodyFlags::kRigidBody;
    if (d.hasRigidBody && d.isKinematic) flags |= BodyFlags::kKinematic;
    if (!d.enabled) flags |= BodyFlags::kDisabled;
    record.object->setUserIndex2(flags);

    int cf = record.object->getCollisionFlags() &
             ~(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (d.isTrigger || !d.enabled) cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (d.hasRigidBody && d.isKinematic) cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!d.hasRigidBody) cf |= btCollisionObject::CF_STATIC_OBJECT;
    record.object->setCollisionFlags(cf);
}

void BulletWorld::dropTriggerLeaf(BodyRecord& record) {
    if (record.triggerLeaf == nullptr) return;
    triggerIndex_->remove(record.triggerLeaf);
    record.triggerLeaf = nullptr;
    ++triggerVersion_;
}

void BulletWorld::unlink(BodyRecord& record) {
    dropTriggerLeaf(record);
    dropStaticLeaf(record);
    if (!record.inWorld) return;
    if (btRigidBody* body = rigidBody(record)) {
        world_->removeRigidBody(body);
    } else {
        unlinkStatic(record);
    }
    record.inWorld = false;
}

void BulletWorld::linkStatic(BodyRecord& record) {
    btCollisionObject* object = record.object;
    btVector3 low, high;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), low, high);
    // The filter Bullet's dynamics world gives a plain collision object.
    object->setBroadphaseHandle(broadphase_->createProxy(
        low, high, object->getCollisionShape()->getShapeType(), object, btBroadphaseProxy::StaticFilter,
        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter, dispatcher_.get()));
}

void BulletWorld::unlinkStatic(BodyRecord& record) {
    btCollisionObject* object = record.object;
    btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (proxy == nullptr) return;
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
    broadphase_->destroyProxy(proxy, dispatcher_.get());
    object->setBroadphaseHandle(nullptr);
}

void BulletWorld::relink(BodyRecord& record) {
    unlink(record);
    ensureShape(record);
    btRigidBody* body = rigidBody(record);
    if (body != nullptr) applyRigidSettings(record);
    applyFlags(record);
    // A disabled collider on a rigid body stays in the world so that the body keeps moving; its
    // flags keep it out of every pair and query.
    if (!record.alive || !(record.desc.enabled || body != nullptr)) return;
    if (body != nullptr) {
        world_->addRigidBody(body);
        if (record.desc.isKinematic) {
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body->forceActivationState(ACTIVE_TAG);
            body->setDeactivationTime(0);
        }
    } else {
        linkStatic(record);
        // Asleep, a static box costs nothing per step.
        record.object->forceActivationState(ISLAND_SLEEPING);
        // A batch's leaves go in spread out and need no rebuild.
        if (!broadphase_->batching()) rebalanceAfterInserts(1);
    }
    record.inWorld = true;
    syncTriggerLeaf(record);
    syncStaticLeaf(record);
}

bool BulletWorld::wantsTriggerLeaf(const BodyRecord& record) {
    const BodyDesc& d = record.desc;
    return record.alive && record.inWorld && d.isTrigger && d.enabled && !d.hasRigidBody;
}

void BulletWorld::syncTriggerLeaf(BodyRecord& record) {
    if (!wantsTriggerLeaf(record)) {
        dropTriggerLeaf(record);
        return;
    }
    btDbvtVolume bounds = broadphaseBounds(*record.object);
    if (record.triggerLeaf != nullptr) {
        triggerIndex_->update(record.triggerLeaf, bounds);
        ++triggerVersion_;
    } else if (broadphase_->batching()) {
        // A wake's triggers go in together when the batch ends, spread out.
        triggerIndexPending_.push_back(static_cast<std::uint32_t>(record.object->getUserIndex()));
    } else {
        record.triggerLeaf = triggerIndex_->insert(bounds, record.object);
        ++triggerIndexInserts_;
        ++triggerVersion_;
    }
}

void BulletWorld::searchTriggerIndex(const btVector3& low, const btVector3& high) {
    // A few frames of a cube's travel each way.
    const btVector3 margin(kFoundMargin, kFoundMargin, kFoundMargin);
    btDbvtVolume volume = btDbvtVolume::FromMM(low - margin, high + margin);
    found_.clear();
    if (triggerIndex_->m_root != nullptr) {
        walk_.clear();
        walk_.push_back(triggerIndex_->m_root);
        while (!walk_.empty()) {
            const btDbvtNode* node = walk_.back();
            walk_.pop_back();
            if (!Intersect(node->volume, volume)) continue;
            if (node->isinternal()) {
                walk_.push_back(node->childs[0]);
                walk_.push_back(node->childs[1]);
            } else {
                found_.push_back(static_cast<btCollisionObject*>(node->data));
            }
        }
    }
    foundLow_ = bullet::fromBt(volume.Mins());
    foundHigh_ = bullet::fromBt(volume.Maxs());
    foundVersion_ = triggerVersion_;
}

bool BulletWorld::foundCovers(const btVector3& low, const btVector3& high) const {
    return foundVersion_ == triggerVersion_ && foundLow_.x <= low.x() && foundLow_.y <= low.y() &&
           foundLow_.z <= low.z() && high.x() <= foundHigh_.x && high.y() <= foundHigh_.y &&
           high.z() <= foundHigh_.z;
}

bool BulletWorld::anyTriggerNear(std::uint32_t self, const btVector3& low, const btVector3& high) {
    if (!foundCovers(low, high)) searchTriggerIndex(low, high);
    btDbvtVolume volume = btDbvtVolume::FromMM(low, high);
    for (const btCollisionObject* other : found_) {
        if (Intersect(records_[static_cast<std::uint32_t>(other->getUserIndex())].triggerLeaf->volume,
                      volume))
            return true;
    }
    for (std::uint32_t slot : rigidSlots_) {
        const BodyRecord& record = records_[slot];
        if (slot == self || !record.inWorld || !record.desc.isTrigger) continue;
        if (Intersect(broadphaseBounds(*record.object), volume)) return true;
    }
    return false;
}

void BulletWorld::triggersNear(std::uint32_t self, const btVector3& low, const btVector3& high) {
    nearTriggers_.clear();
    btDbvtVolume volume = btDbvtVolume::FromMM(low, high);
    if (!foundCovers(low, high)) searchTriggerIndex(low, high);
    for (btCollisionObject* other : found_) {
        const btDbvtNode* leaf = records_[static_cast<std::uint32_t>(other->getUserIndex())].triggerLeaf;
        if (Intersect(leaf->volume, volume)) nearTriggers_.push_back(other);
    }
    // Triggers on rigid bodies move every step and are few; they stay out of the trees.
    for (std::uint32_t slot : rigidSlots_) {
        const BodyRecord& record = records_[slot];
        if (slot == self || !record.inWorld || !record.desc.isTrigger) continue;
        btDbvtVolume bounds = broadphaseBounds(*record.object);
        if (Intersect(bounds, volume)) nearTriggers_.push_back(record.object);
    }
}

void BulletWorld::rebalanceAfterInserts(int inserts) {
    // Boxes added one at a time along a track grow Bullet's trees into a chain that every later
    // insert and every moving body's pair search walks down, and Bullet only balances them a
    // little per step. So they are rebuilt whenever a quarter of their leaves came in since the
    // last time: the inserts stay short and the rebuilds cost as much again.
    int leaves = broadphase_->m_sets[0].m_leaves + broadphase_->m_sets[1].m_leaves;
    insertsSinceRebalance_ += inserts;
    if (insertsSinceRebalance_ < std::max(32, leaves / 4)) return;
    insertsSinceRebalance_ = 0;
    broadphase_->rebalance();
}

void BulletWorld::destroy(BodyId id) {
    BodyRecord* record = find(id);
    if (record == nullptr) return;
    if (record->inWorld) wakeNear(*record->object);
    unlink(*record);
    delete record->object;
    releaseShape(record->halfExtents);
    record->object = nullptr;
    record->shape = nullptr;
    record->alive = false;
    record->desc = BodyDesc{};
    if (++record->generation == 0) record->generation = 1;
    std::erase(rigidSlots_, id.index);
    forgetPairs(id.index);
    freeSlots_.push_back(id.index);
    --count_;
}

bool BulletWorld::valid(BodyId id) const { return find(id) != nullptr; }

BodyDesc BulletWorld::describe(BodyId id) const {
    const BodyRecord* record = find(id);
    if (record == nullptr) return BodyDesc{};
    BodyDesc d = record->desc;
    d.position = position(id);
    d.rotation = rotation(id);
    return d;
}

void BulletWorld::setPose(BodyId id, Vector3 position, Quaternion rotation, bool teleport) {
    BodyRecord* record = find(id);
    if (record == nullptr) return;
    Quaternion q;
    if (!isFinite(position) || !unitRotation(rotation, q)) {
        warn("setPose got a position or rotation that is not a number; the body stays where it is");
        return;
    }
    btTransform to = boxFrame(position, q, record->desc);
    btCollisionObject* object = record->object;
    btRigidBody* body = rigidBody(*record);
    if (body != nullptr && record->inWorld && record->desc.enabled && !teleport) {
        sweep(id.index, object->getWorldTransform(), to, 0, poseMoves_, poseTouches_);
        ++poseMoves_;
    }
    // What rests on a static box that moves away must fall.
    if (body == nullptr && record->inWorld) wakeNear(*object);
    object->setWorldTransform(to);
    // A kinematic body moved normally keeps its old interpolation transform, from which Bullet
    // derives the velocity it pushes with.
    if (body == nullptr || teleport || !record->desc.isKinematic) object->setInterpolationWorldTransform(to);
    if (body != nullptr) body->activate(true);
    if (record->inWorld) {
        refreshBounds(*record);
        if (body == nullptr) wakeNear(*object);
    }
    if (record->triggerLeaf != nullptr) syncTriggerLeaf(*record);
}

Vector3 BulletWorld::position(BodyId id) const {
    const BodyRecord* record = find(id);
    if (record == nullptr) return Vector3::zero();
    return posePosition(record->object->getWorldTransform(), record->desc);
}

Quaternion BulletWorld::rotation(BodyId id) const {
    const BodyRecord* record = find(id);
    if (record == nullptr) return Quaternion::identity();
    return bullet::fromBt(record->object->getWorldTransform().getRotation());
}

void BulletWorld::refreshShape(BodyRecord& record, Vector3 position, Quaternion rotation) {
    btTransform frame = boxFrame(position, rotation, record.desc);
    if (!record.inWorld && !record.desc.hasRigidBody) {
        // Out of the world nothing reads the box: a trail segment that grows every frame while
        // switched off would make and drop a shape each time.
        record.shapeStale = true;
        record.object->setWorldTransform(frame);
        record.object->setInterpolationWorldTransform(frame);
        syncTriggerLeaf(record);
        return;
    }
    record.shapeStale = false;
    if (record.inWorld) wakeNear(*record.object);
    Vector3 oldHalf = record.halfExtents;
    record.shape = acquireShape(record);
    record.object->setCollisionShape(record.shape);
    record.object->setWorldTransform(frame);
    record.object->setInterpolationWorldTransform(frame);
    if (record.desc.hasRigidBody) applyRigidSettings(record);
    if (record.inWorld) {
        // Drop the contact points measured against the old box.
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(record.object->getBroadphaseHandle(),
                                                                    dispatcher_.get());
        refreshBounds(record);
        wakeNear(*record.object);
        if (btRigidBody* body = rigidBody(record)) body->activate(true);
    }
    syncTriggerLeaf(record);
    releaseShape(oldHalf);
}

void BulletWorld::setScale(BodyId id, Vector3 scale) {
    BodyRecord* record = find(id);
    if (record == nullptr) return;
    if (!isFinite(scale)) {
        warn("setScale got a scale that is not a number; the collider keeps its size");
        return;
    }
    // Transforms hand their scale over with every move; only a real change rebuilds the box,
    // which would otherwise throw away the solver's contact history each step.
    if (record->desc.scale == scale) return;
    Vector3 p = position(id);
    Quaternion r = rotation(id);
    record->desc.scale = scale;
    refreshShape(*record, p, r);
}

void BulletWorld::setBox(BodyId id, Vector3 size, Vector3 center) {
    BodyRecord* record = find(id);
    if (record == nullptr) return;
    if (!isFinite(size) || !isFinite(center)) {
        warn("setBox got a size or centre that is not a number; the collider keeps its box");
        return;
    }
    if (record->desc.size == size && record->desc.center == center) return;
    Vector3 p = position(id);
    Quaternion r = rotation(id);
    record->desc.size = size;
    record->desc.center = center;
    refreshShape(*record, p, r);
}

void BulletWorld::setTrigger(BodyId id, bool isTrigger) {
    BodyRecord* record = find(id);
    if (record == nullptr || record->desc.isTrigger == isTrigger) return;
    if (record->inWorld) wakeNear(*record->object);
    record->desc.isTrigger = isTrigger;
    relink(*record);
}

void BulletWorld::setEnabled(BodyId id, bool enabled) {
    BodyRecord* record = find(id);
    if (record == nullptr || record->desc.enabled == enabled) return;
    if (record->inWorld) wakeNear(*record->object);
    record->desc.enabled = enabled;
    relink(*record);
    forgetPairs(id.index);
    if (record->inWorld) refreshBounds(*record);
}

void BulletWorld::setLayer(BodyId id, int layer) {
    BodyRecord* record = find(id);
    if (record == nullptr) return;
    if (!LayerMask::isValidLayer(layer)) {
        warn("layer " + std::to_string(layer) + " is outside 0..31; the body stays on layer " +
             std::to_string(record->desc.layer));
        return;
    }
    record->desc.layer = layer;
}

void BulletWorld::setUser(BodyId id, std::uint64_t user) {
    if (BodyRecord* record = find(id)) record->desc.user = user;
}

void BulletWorld::setRigidBody(BodyId id, bool hasRigidBody) {
    BodyRecord* record = find(id);
    if (record == nullptr || record->desc.hasRigidBody == hasRigidBody) return;
    btTransform frame = record->object->getWorldTransform();
    if (record->inWorld) wakeNear(*record->object);
    unlink(*record);
    delete record->object;
    record->object = nullptr;
    record->desc.hasRigidBody = hasRigidBody;
    record->stepStartVelocity = Vector3::zero();
    buildObject(id.index, frame);
    relink(*record);
    if (hasRigidBody) {
        rigidSlots_.push_back(id.index);
    } else {
        std::erase(rigidSlots_, id.index);
    }
}

void BulletWorld::setKinematic(BodyId id, bool isKinematic) {
    BodyRecord* record = find(id);
    if (record == nullptr || record->desc.isKinematic == isKinematic) return;
    record->desc.isKinematic = isKinematic;
    if (record->desc.hasRigidBody) relink(*record);
}

void BulletWorld::setUseGravity(BodyId id, bool useGravity) {
    BodyRecord* record = find(id);
    if (record == nullptr || record->desc.useGravity == useGravity) return;
    record->desc.useGravity = useGravity;
    if (btRigidBody* body = rigidBody(*record)) {
        applyRigidSettings(*record);
        body->activate(true);
    }
}

void BulletWorld::setMass(BodyId id, float mass) {
    BodyRecord* record = find(id);
    if (record == nullptr) return;
    if (!(mass > 0) || !std::isfinite(mass)) {
        warn("a rigid body's mass must be above 0, not " + std::to_string(mass) + "; it keeps " +
             std::to_string(record->desc.mass));
        return;
    }
    record->desc.mass = mass;
    if (btRigidBody* body = rigidBody(*record)) {
        applyRigidSettings(*record);
        body->activate(true);
    }
}

void BulletWorld::setFreezeRotation(BodyId id, bool freeze) {
    BodyRecord* record = find(id);
    if (record == nullptr) return;
    record->desc.freezeRotation = freeze;
    if (rigidBody(*record) != nullptr) applyRigidSettings(*record);
}

void BulletWorld::setFreezeRotationAxes(BodyId id, bool x, bool y, bool z) {
    BodyRecord* record = find(id);
    if (record == nullptr) return;
    record->desc.freezeRotationX = x;
    record->desc.freezeRotationY = y;
    record->desc.freezeRotationZ = z;
    if (rigidBody(*record) != nullptr) applyRigidSettings(*record);
}

Vector3 BulletWorld::velocity(BodyId id) const {
    const BodyRecord* record = find(id);
    btRigidBody* body = record != nullptr ? rigidBody(*record) : nullptr;
    return body != nullptr ? bullet::fromBt(body->getLinearVelocity()) : Vector3::zero();
}

void BulletWorld::setVelocity(BodyId id, Vector3 velocity) {
    btRigidBody* body = dynamicBody(id);
    if (body == nullptr) return;
    if (!isFinite(velocity)) {
        warn("setVelocity got a velocity that is not a number; the body keeps its own");
        return;
    }
    body->setLinearVelocity(bullet::toBt(velocity));
    body->activate(true);
}

Vector3 BulletWorld::angularVelocity(BodyId id) const {
    const BodyRecord* record = find(id);
    btRigidBody* body = record != nullptr ? rigidBody(*record) : nullptr;
    return body != nullptr ? bullet::fromBt(body->getAngularVelocity()) : Vector3::zero();
}

void BulletWorld::setAngularVelocity(BodyId id, Vector3 radiansPerSecond) {
    btRigidBody* body = dynamicBody(id);
    if (body == nullptr) return;
    if (!isFinite(radiansPerSecond)) {
        warn("setAngularVelocity got a value that is not a number; the body keeps its own");
        return;
    }
    body->setAngularVelocity(bullet::toBt(radiansPerSecond) * body->getAngularFactor());
    body->activate(true);
}

bool BulletWorld::isSleeping(BodyId id) const {
    const BodyRecord* record = find(id);
    btRigidBody* body = record != nullptr ? rigidBody(*record) : nullptr;
    return body != nullptr && body->getActivationState() == ISLAND_SLEEPING;
}

void BulletWorld::addForce(BodyId id, Vector3 force, ForceMode mode) {
    btRigidBody* body = dynamicBody(id);
    if (body == nullptr) return;
    if (!isFinite(force)) {
        warn("addForce got a force that is not a number; nothing is added");
        return;
    }
    body->activate(true);
    btVector3 f = bullet::toBt(force);
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body->applyCentralForce(f * records_[id.index].desc.mass);
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
            break;
    }
}

void BulletWorld::addExplosionForce(BodyId id, float force, Vector3 center, float radius, float upwards,
                                    ForceMode mode) {
    btRigidBody* body = dynamicBody(id);
    if (body == nullptr) return;
    if (!std::isfinite(force) || !isFinite(center) || !std::isfinite(radius) || !std::isfinite(upwards)) {
        warn("addExplosionForce got a value that is not a number; nothing is added");
        return;
    }
    Vector3 at = bullet::fromBt(body->getCenterOfMassPosition());
    float distance = (at - center).magnitude();
    float falloff = 1;
    if (radius > 0) {
        if (distance >= radius) return;
        falloff = 1 - distance / radius;
    }
    Vector3 away = at - (center - Vector3(0, upwards, 0));
    float length = away.magnitude();
    // A body right at the centre has no direction to go but up.
    Vector3 direction = length > 1e-6f ? away / length : Vector3::up();
    addForce(id, direction * (force * falloff), mode);
}

void BulletWorld::setGravity(Vector3 gravity) {
    if (!isFinite(gravity)) {
        warn("setGravity got a value that is not a number; gravity stays as it was");
        return;
    }
    gravity_ = gravity;
    world_->setGravity(bullet::toBt(gravity));
    for (std::uint32_t slot : rigidSlots_) {
        BodyRecord& record = records_[slot];
        if (!record.desc.useGravity || record.desc.isKinematic) continue;
        btRigidBody* body = rigidBody(record);
        body->setGravity(bullet::toBt(gravity));
        body->activate(true);
    }
}

void BulletWorld::forgetPairs(std::uint32_t slot) {
    auto involves = [slot](std::uint64_t key) {
        return static_cast<std::uint32_t>(key >> 32) == slot || static_cast<std::uint32_t>(key) == slot;
    };
    std::erase_if(triggerPairs_, involves);
    std::erase_if(contactPairs_, involves);
    std::erase_if(poseTouches_, [slot](const Candidate& c) { return c.a == slot || c.b == slot; });
}

void BulletWorld::wakeNear(const btCollisionObject& object) {
    btVector3 low, high;
    aabbOf(object, low, high);
    btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
    low -= margin;
    high += margin;
    for (std::uint32_t slot : rigidSlots_) {
        const BodyRecord& record = records_[slot];
        if (!record.inWorld || record.object == &object) continue;
        btVector3 otherLow, otherHigh;
        aabbOf(*record.object, otherLow, otherHigh);
        if (TestAabbAgainstAabb2(low, high, otherLow, otherHigh)) record.object->activate(true);
    }
}

bool BulletWorld::pairSettled(std::uint32_t self, std::uint32_t other, const std::vector<Candidate>& earlier,
                              int upToPhase) const {
    if (containsKey(triggerPairs_, pairKey(self, other))) return true;
    std::uint32_t selfGeneration = records_[self].generation;
    std::uint32_t otherGeneration = records_[other].generation;
    for (const Candidate& c : earlier) {
        if (c.kind != ContactEvent::Kind::TriggerEnter || c.phase > upToPhase) continue;
        if ((c.a == self && c.generationA == selfGeneration && c.b == other &&
             c.generationB == otherGeneration) ||
            (c.a == other && c.generationA == otherGeneration && c.b == self &&
             c.generationB == selfGeneration))
            return true;
    }
    return false;
}

void BulletWorld::sweep(std::uint32_t slot, const btTransform& from, const btTransform& to, int phase,
                        double order, std::vector<Candidate>& out) {
    if (from == to) return;
    const BodyRecord& record = records_[slot];
    bool slides = !record.desc.isTrigger && from.getBasis() == to.getBasis();
    btVector3 slideLow, slideHigh;
    if (slides) {
        // A box that only slides stays within the bounds of where it starts and ends, and the
        // cast meets nothing further off than its own tolerance, far under the reach.
        btVector3 endLow, endHigh;
        record.shape->getAabb(from, slideLow, slideHigh);
        record.shape->getAabb(to, endLow, endHigh);
        btVector3 reach(kSweepReach, kSweepReach, kSweepReach);
        slideLow.setMin(endLow);
        slideLow -= reach;
        slideHigh.setMax(endHigh);
        slideHigh += reach;
        // Most moves have no trigger anywhere near.
        if (!anyTriggerNear(slot, slideLow, slideHigh)) return;
    }
    sweepNear(slot, from, to, slides ? &slideLow : nullptr, slides ? &slideHigh : nullptr, phase, order, out);
}

// Out of line: most steps never get here, and a short path stays in the instruction cache.
[[gnu::noinline]] void BulletWorld::sweepNear(std::uint32_t slot, const btTransform& from,
                                              const btTransform& to, const btVector3* slideLow,
                                              const btVector3* slideHigh, int phase, double order,
                                              std::vector<Candidate>& out) {
    const BodyRecord& record = records_[slot];
    hits_.clear();
    SweepCollector collector(record.object, hits_);
    if (record.desc.isTrigger) {
        world_->convexSweepTest(record.shape, from, to, collector);
    } else {
        // A solid mover only reports triggers, so only the trigger tree is searched, over the
        // bounds of the whole motion.
        btVector3 linear, angular;
        btTransformUtil::calculateVelocity(from, to, 1, linear, angular);
        btTransform turn(from.getBasis());
        btVector3 low, high;
        record.shape->calculateTemporalAabb(turn, linear, angular, 1, low, high);
        btVector3 start = from.getOrigin(), end = to.getOrigin();
        btVector3 swept0 = start, swept1 = start;
        swept0.setMin(end);
        swept1.setMax(end);
        btVector3 sweptLow = swept0 + low, sweptHigh = swept1 + high;
        // Those bounds reach a whole move past the end.
        if (slideLow != nullptr) {
            sweptLow.setMax(*slideLow);
            sweptHigh.setMin(*slideHigh);
        }
        triggersNear(slot, sweptLow, sweptHigh);
        for (btCollisionObject* other : nearTriggers_) {
            if (!collector.needsCollision(other->getBroadphaseHandle())) continue;
            // A pair that already touched, or that an earlier move of this step entered,
            // reports nothing new whatever the cast finds.
            if (pairSettled(slot, static_cast<std::uint32_t>(other->getUserIndex()), out, 0)) continue;
            btCollisionWorld::objectQuerySingle(record.shape, from, to, other, other->getCollisionShape(),
                                                other->getWorldTransform(), collector, 0);
        }
    }
    for (const TouchHit& hit : hits_) {
        out.push_back(Candidate{ContactEvent::Kind::TriggerEnter, slot, hit.other, record.generation,
                                records_[hit.other].generation, phase, order + hit.fraction, hit.point,
                                hit.normal});
    }
}

void BulletWorld::step(float dt) {
    flushStatics();
    maintainIndices();
    events_.clear();
    if (!(dt > 0) || !std::isfinite(dt)) return;

    moverSlots_.clear();
    moverStarts_.clear();
    for (std::uint32_t slot : rigidSlots_) {
        BodyRecord& record = records_[slot];
        record.stepStartVelocity = bullet::fromBt(rigidBody(record)->getLinearVelocity());
        if (!record.inWorld || !record.desc.enabled) continue;
        moverSlots_.push_back(slot);
    }
    // In id order: where both bodies of a pair could report it, the lower id's report is made
    // first and the other's is left out.
    std::sort(moverSlots_.begin(), moverSlots_.end());
    for (std::uint32_t slot : moverSlots_) moverStarts_.push_back(records_[slot].object->getWorldTransform());

    // No substeps: exactly one step of dt, so a plain force acts for exactly dt.
    world_->stepSimulation(dt, 0, dt);
    // Bullet refreshes bounds before it integrates; queries after the step need the new ones.
    // Only bodies with a rigid body move in a step, so only they are refreshed.
    for (std::uint32_t slot : rigidSlots_) {
        if (records_[slot].inWorld) world_->updateSingleAabb(records_[slot].object);
    }

    candidates_.clear();
    candidates_.insert(candidates_.end(), poseTouches_.begin(), poseTouches_.end());
    poseTouches_.clear();
    poseMoves_ = 0;
    collectCollisions();
    collectTriggerTouches();
    emit();
}

void BulletWorld::collectCollisions() {
    nextContactPairs_.clear();
    int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        int deepest = -1;
        btScalar deepestDistance = kContactOffset;
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            btScalar distance = manifold->getContactPoint(j).getDistance();
            if (distance <= deepestDistance) {
                deepest = j;
                deepestDistance = distance;
            }
        }
        if (deepest < 0) continue;
        const btCollisionObject* body0 = manifold->getBody0();
        const btCollisionObject* body1 = manifold->getBody1();
        int flags0 = body0->getUserIndex2();
        int flags1 = body1->getUserIndex2();
        if (!BodyFlags::collisionPair(flags0, flags1)) continue;
        auto slot0 = static_cast<std::uint32_t>(body0->getUserIndex());
        auto slot1 = static_cast<std::uint32_t>(body1->getUserIndex());
        std::uint64_t key = pairKey(slot0, slot1);
        nextContactPairs_.push_back(key);
        // In contact since the last step: nothing to report.
        if (containsKey(contactPairs_, key)) continue;

        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        // The dynamic body is a; of two dynamic ones, the lower id.
        bool firstIsA = BodyFlags::isDynamic(flags0) && (!BodyFlags::isDynamic(flags1) || slot0 < slot1);
        std::uint32_t a = firstIsA ? slot0 : slot1;
        std::uint32_t b = firstIsA ? slot1 : slot0;
        // Bullet's normal points from body 1 towards body 0.
        btVector3 normal = firstIsA ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        btVector3 at = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5);
        candidates_.push_back(Candidate{ContactEvent::Kind::CollisionEnter, a, b, records_[a].generation,
                                        records_[b].generation, 1, 0.0, bullet::fromBt(at),
                                        bullet::fromBt(normal)});
    }
}

void BulletWorld::collectTriggerTouches() {
    nextTriggerPairs_.clear();
    for (std::size_t k = 0; k < moverSlots_.size(); ++k) {
        std::uint32_t slot = moverSlots_[k];
        const BodyRecord& record = records_[slot];
        sweep(slot, moverStarts_[k], record.object->getWorldTransform(), 2, 0.0, candidates_);

        hits_.clear();
        OverlapCollector collector(record.object, kTouchSlop, hits_);
        if (record.desc.isTrigger) {
            world_->contactTest(record.object, collector);
        } else {
            btVector3 low, high;
            aabbOf(*record.object, low, high);
            triggersNear(slot, low, high);
            for (btCollisionObject* other : nearTriggers_) {
                if (!collector.needsCollision(other->getBroadphaseHandle())) continue;
                BoxTouch touch = boxTouch(*record.object, *other, kTouchSlop);
                if (touch == BoxTouch::No) continue;
                // Where the pair's report is already decided, only whether it still touches
                // matters, and plain cases need no contact points for that.
                auto otherSlot = static_cast<std::uint32_t>(other->getUserIndex());
                if (touch == BoxTouch::Yes && pairSettled(slot, otherSlot, candidates_, 3)) {
                    nextTriggerPairs_.push_back(pairKey(slot, otherSlot));
                    continue;
                }
                world_->contactPairTest(record.object, other, collector);
            }
        }
        for (const TouchHit& hit : hits_) {
            nextTriggerPairs_.push_back(pairKey(slot, hit.other));
            candidates_.push_back(Candidate{ContactEvent::Kind::TriggerEnter, slot, hit.other,
                                            record.generation, records_[hit.other].generation, 3, 0.0,
                                            hit.point, hit.normal});
        }
    }
}

void BulletWorld::emit() {
    // The report order of the header: phase, then when, then the first body's id, then the
    // other's. Only a pair met twice in one phase at the same moment is left in collection order,
    // and of those the first is the one reported.
    auto before = [](const Candidate& l, const Candidate& r) {
        if (l.phase != r.phase) return l.phase < r.phase;
        if (l.order != r.order) return l.order < r.order;
        return l.a != r.a ? l.a < r.a : l.b < r.b;
    };
    // Mostly in order already: the phases are collected one after another.
    if (!std::is_sorted(candidates_.begin(), candidates_.end(), before))
        std::stable_sort(candidates_.begin(), candidates_.end(), before);
    sortKeys(nextTriggerPairs_);
    sortKeys(nextContactPairs_);
    seen_.clear();
    for (const Candidate& c : candidates_) {
        const BodyRecord* a = find(BodyId{c.a, c.generationA});
        const BodyRecord* b = find(BodyId{c.b, c.generationB});
        if (a == nullptr || b == nullptr || !a->inWorld || !b->inWorld) continue;
        bool trigger = c.kind == ContactEvent::Kind::TriggerEnter;
        int flagsA = a->object->getUserIndex2();
        int flagsB = b->object->getUserIndex2();
        // Pose moves were swept before later calls could change what either body is.
        if (trigger ? !BodyFlags::triggerPair(flagsA, flagsB) : !BodyFlags::collisionPair(flagsA, flagsB))
            continue;
        std::uint64_t key = pairKey(c.a, c.b);
        std::uint64_t seenKey = trigger ? key | (std::uint64_t{1} << 63) : key;
        auto at = std::lower_bound(seen_.begin(), seen_.end(), seenKey);
        if (at != seen_.end() && *at == seenKey) continue;
        seen_.insert(at, seenKey);
        if (containsKey(trigger ? triggerPairs_ : contactPairs_, key)) continue;
        events_.push_back(ContactEvent{c.kind, BodyId{c.a, c.generationA}, BodyId{c.b, c.generationB},
                                       a->desc.user, b->desc.user, c.point, c.normal,
                                       a->stepStartVelocity - b->stepStartVelocity});
    }
    triggerPairs_.swap(nextTriggerPairs_);
    contactPairs_.swap(nextContactPairs_);
}

std::vector<RayHit> BulletWorld::raycast(Vector3 origin, Vector3 direction, float length, LayerMask mask,
                                         bool hitTriggers, bool all) const {
    const_cast<BulletWorld*>(this)->flushStatics();
    std::vector<RayHit> hits;
    if (!isFinite(origin) || !isFinite(direction) || !std::isfinite(length) || !(length > 0)) return hits;
    float magnitude = direction.magnitude();
    if (magnitude < 1e-12f) return hits;
    btVector3 from = bullet::toBt(origin);
    btVector3 unit = bullet::toBt(direction / magnitude);
    RayCollector collector(records_, from, unit, length, mask, hitTriggers, hits);
    // Until a wake's statics are in the index, Bullet's own walk finds the colliders.
    if (!staticIndexPending_.empty()) {
        broadphase_->rayTest(from, from + unit * (length + RayCollector::kBroadphaseSlack), collector);
    } else {
        // The index's own nodes only need a test that keeps every box the ray can reach: the
        // bounds of the ray's whole length, cheap and tight for a short ray.
        btVector3 end = from + unit * collector.m_lambda_max;
        btVector3 low = from, high = from;
        low.setMin(end);
        high.setMax(end);
        const btDbvtVolume reach = btDbvtVolume::FromMM(low, high);
        const_cast<BulletWorld*>(this)->forEachProxyNear(reach, [&](const btDbvtProxy* proxy) {
            if (rayMeets(proxy->leaf->volume, collector)) collector.process(proxy);
        });
    }
    // Whichever way they were found, nearest first, and at equal distances the lower body id.
    auto before = [](const RayHit& l, const RayHit& r) {
        return l.distance != r.distance ? l.distance < r.distance : l.body.index < r.body.index;
    };
    if (all) {
        std::sort(hits.begin(), hits.end(), before);
    } else if (hits.size() > 1) {
        hits[0] = *std::min_element(hits.begin(), hits.end(), before);
        hits.resize(1);
    }
    return hits;
}

}  // namespace engine
