/*
 * Keeps one physics body in step with the collider's scene object. The first enabling creates the
 * body; disabling only switches it off, and destruction or rebuild() removes it. Physics::step
 * calls pushPose before the solver and pullPose after it. Both record the transform version last
 * shared in syncedVersion_, which is how a later push tells a new move from one the body already
 * has.
 */
#include "engine/physics/Collider.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BodyDesc.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

TONVIA_COMPONENT(Collider);

void Collider::describe(TypeBuilder<Collider>& t) {
    t.property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger);
}

namespace {
// Slot in the high half, generation in the low: slot 5, generation 2 packs to 0x0000000500000002,
// and fromUser must split it the same way.
std::uint64_t userOf(const Collider& c) { return (std::uint64_t(c.slot()) << 32) | c.generation(); }
}  // namespace

Collider* Collider::fromUser(std::uint64_t user) {
    return dynamic_cast<Collider*>(
        ObjectTable::get(std::uint32_t(user >> 32), std::uint32_t(user & 0xffffffffu)));
}

void Collider::awake() {}

void Collider::onEnable() {
    PhysicsWorld& w = Physics::world();
    // A body kept from an earlier enabling is reused with its id, and pushPose catches up on any
    // move or layer change it missed.
    if (body_ && w.valid(body_)) {
        w.setEnabled(body_, true);
        pushPose();
        return;
    }
    Transform& t = transform();
    BodyDesc d;
    d.position = t.position();
    d.rotation = t.rotation();
    d.scale = t.lossyScale();
    fillShape(d.size, d.center);
    d.isTrigger = isTrigger_;
    d.layer = sceneObject().layer();
    d.user = userOf(*this);
    RigidBody* rb = sceneObject().getComponent<RigidBody>();
    // Only the collider that the rigid body names as its own gets the mass and motion settings.
    if (rb && rb->collider() == this) {
        d.hasRigidBody = true;
        d.mass = rb->mass_;
        d.useGravity = rb->useGravity_;
        d.isKinematic = rb->isKinematic_;
        d.freezeRotation = rb->freezeRotation_;
    }
    body_ = w.create(d);
    layer_ = d.layer;
    syncedVersion_ = t.version();
    if (d.hasRigidBody) Physics::noteMoving(*this);
    if (rb && rb->collider() == this && rb->pendingVelocity_.sqrMagnitude() > 0)
        w.setVelocity(body_, rb->pendingVelocity_);
}

void Collider::onDisable() {
    if (body_) Physics::world().setEnabled(body_, false);
}

void Collider::onDestroy() {
    if (body_) Physics::world().destroy(body_);
    body_ = {};
}

void Collider::setIsTrigger(bool on) {
    isTrigger_ = on;
    if (body_) Physics::world().setTrigger(body_, on);
}

void Collider::shapeChanged() {
    if (!body_) return;
    Vector3 size, center;
    fillShape(size, center);
    Physics::world().setBox(body_, size, center);
}

void Collider::rebuild() {
    if (!body_) return;
    Physics::world().destroy(body_);
    // Clearing the id sends onEnable down its creating path; a disabled collider stays without a
    // body until it is next enabled.
    body_ = {};
    if (isActiveAndEnabled()) onEnable();
}

void Collider::pushPose() {
    if (!body_) return;
    PhysicsWorld& w = Physics::world();
    Transform& t = transform();
    std::uint64_t v = t.version();
    // The teleport mark is used up only by a real move, so it waits while the version is
    // unchanged.
    if (v != syncedVersion_) {
        w.setPose(body_, t.position(), t.rotation(), teleportNext_);
        w.setScale(body_, t.lossyScale());
        syncedVersion_ = v;
        teleportNext_ = false;
    }
    if (layer_ != sceneObject().layer()) {
        layer_ = sceneObject().layer();
        w.setLayer(body_, layer_);
    }
}

void Collider::pullPose() {
    if (!body_) return;
    PhysicsWorld& w = Physics::world();
    const RigidBody* rb = sceneObject().getComponent<RigidBody>();
    if (!rb || rb->isKinematic()) return;
    Transform& t = transform();
    t.setPositionAndRotation(w.position(body_), w.rotation(body_));
    // Taking the version after the write keeps the next pushPose from sending the solver's own
    // pose back as a move.
    syncedVersion_ = t.version();
}

}  // namespace engine
