/*
 * Passes each call on to a BulletWorld held through impl_, so code that includes the header never
 * needs the backend's own. The calls add no checks of their own. Only the two ray queries do more
 * than forward, since they share one backend function and choose between nearest and all hits.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/backend/BulletWorld.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<BulletWorld>()) {}
// Defined here, where BulletWorld is a complete type, because unique_ptr cannot delete a type that
// is only forward declared.
PhysicsWorld::~PhysicsWorld() = default;
// The source is left with a null impl_, so afterwards it may only be destroyed or assigned to; any
// other call would dereference null.
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

BodyId PhysicsWorld::create(const BodyDesc& desc) { return impl_->create(desc); }
void PhysicsWorld::destroy(BodyId id) { impl_->destroy(id); }
bool PhysicsWorld::valid(BodyId id) const { return impl_->valid(id); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodyCount(); }
BodyDesc PhysicsWorld::describe(BodyId id) const { return impl_->describe(id); }

// Collider::pushPose passes its one-shot teleport mark here, so an ordinary transform write
// arrives as a swept move.
void PhysicsWorld::setPose(BodyId id, Vector3 position, Quaternion rotation, bool teleport) {
    impl_->setPose(id, position, rotation, teleport);
}
Vector3 PhysicsWorld::position(BodyId id) const { return impl_->position(id); }
Quaternion PhysicsWorld::rotation(BodyId id) const { return impl_->rotation(id); }

void PhysicsWorld::setScale(BodyId id, Vector3 scale) { impl_->setScale(id, scale); }
void PhysicsWorld::setBox(BodyId id, Vector3 size, Vector3 center) { impl_->setBox(id, size, center); }
void PhysicsWorld::setTrigger(BodyId id, bool isTrigger) { impl_->setTrigger(id, isTrigger); }
// Collider::onDisable uses this instead of destroy, which keeps the id valid for the next
// enabling.
void PhysicsWorld::setEnabled(BodyId id, bool enabled) { impl_->setEnabled(id, enabled); }
void PhysicsWorld::setLayer(BodyId id, int layer) { impl_->setLayer(id, layer); }
void PhysicsWorld::setUser(BodyId id, std::uint64_t user) { impl_->setUser(id, user); }

void PhysicsWorld::setRigidBody(BodyId id, bool hasRigidBody) { impl_->setRigidBody(id, hasRigidBody); }
void PhysicsWorld::setKinematic(BodyId id, bool isKinematic) { impl_->setKinematic(id, isKinematic); }
void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) { impl_->setUseGravity(id, useGravity); }
void PhysicsWorld::setMass(BodyId id, float mass) { impl_->setMass(id, mass); }
void PhysicsWorld::setFreezeRotation(BodyId id, bool freeze) { impl_->setFreezeRotation(id, freeze); }
void PhysicsWorld::setFreezeRotationAxes(BodyId id, bool x, bool y, bool z) {
    impl_->setFreezeRotationAxes(id, x, y, z);
}

Vector3 PhysicsWorld::velocity(BodyId id) const { return impl_->velocity(id); }
void PhysicsWorld::setVelocity(BodyId id, Vector3 velocity) { impl_->setVelocity(id, velocity); }
Vector3 PhysicsWorld::angularVelocity(BodyId id) const { return impl_->angularVelocity(id); }
void PhysicsWorld::setAngularVelocity(BodyId id, Vector3 radiansPerSecond) {
    impl_->setAngularVelocity(id, radiansPerSecond);
}
bool PhysicsWorld::isSleeping(BodyId id) const { return impl_->isSleeping(id); }

// With mass 2, a step of 0.02 and a value of 10, Force changes the velocity by 0.1, Acceleration
// by 0.2, Impulse by 5 and VelocityChange by 10.
void PhysicsWorld::addForce(BodyId id, Vector3 force, ForceMode mode) { impl_->addForce(id, force, mode); }
// A force of 100 with radius 4 pushes with 75 at distance 1 and with nothing at distance 5.
void PhysicsWorld::addExplosionForce(BodyId id, float force, Vector3 center, float radius, float upwards,
                                     ForceMode mode) {
    impl_->addExplosionForce(id, force, center, radius, upwards, mode);
}

void PhysicsWorld::setGravity(Vector3 gravity) { impl_->setGravity(gravity); }
Vector3 PhysicsWorld::gravity() const { return impl_->gravity(); }

void PhysicsWorld::step(float dt) { impl_->step(dt); }
// The reference leads into the backend and its contents change with the next step, so
// Physics::step copies the list before running reactions.
const std::vector<ContactEvent>& PhysicsWorld::events() const { return impl_->events(); }

std::optional<RayHit> PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float length, LayerMask mask,
                                            bool hitTriggers) const {
    // The final false asks the backend for the nearest hit alone, so front() is the answer and an
    // empty list means the ray met nothing.
    std::vector<RayHit> hits = impl_->raycast(origin, direction, length, mask, hitTriggers, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RayHit> PhysicsWorld::raycastAll(Vector3 origin, Vector3 direction, float length, LayerMask mask,
                                             bool hitTriggers) const {
    // The final true asks for every hit, already in the order promised to callers, so nothing is
    // sorted here.
    return impl_->raycast(origin, direction, length, mask, hitTriggers, true);
}

}  // namespace engine
