/*
 * Gives a collider's body its rigid-body behaviour while keeping the settings here. Setters store
 * the value first and then call apply(), which sends the whole set to the physics world, or does
 * nothing while there is no collider or body. onEnable() runs apply() again, so values set early
 * still arrive.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

TONVIA_COMPONENT(RigidBody);

void RigidBody::describe(TypeBuilder<RigidBody>& t) {
    t.property("mass", &RigidBody::mass, &RigidBody::setMass)
        .property("useGravity", &RigidBody::useGravity, &RigidBody::setUseGravity)
        .property("isKinematic", &RigidBody::isKinematic, &RigidBody::setIsKinematic)
        .property("freezeRotation", &RigidBody::freezeRotation, &RigidBody::setFreezeRotation)
        .property("velocity", &RigidBody::velocity, &RigidBody::setVelocity);
}

Collider* RigidBody::collider() const { return sceneObject().getComponent<Collider>(); }

void RigidBody::apply() {
    Collider* c = collider();
    if (!c || !c->body_) return;
    PhysicsWorld& w = Physics::world();
    // BulletWorld swaps the Bullet object when this flag changes and returns early when it
    // doesn't, so apply() can run after every setter.
    w.setRigidBody(c->body_, true);
    Physics::noteMoving(*c);
    w.setMass(c->body_, mass_);
    w.setUseGravity(c->body_, useGravity_);
    w.setKinematic(c->body_, isKinematic_);
    w.setFreezeRotation(c->body_, freezeRotation_);
}

void RigidBody::onEnable() { apply(); }

// The collider outlives this component as a plain static one, rebuilt where the body stood.
void RigidBody::onDestroy() {
    Collider* c = collider();
    if (c && c->body_) Physics::world().setRigidBody(c->body_, false);
}

void RigidBody::setMass(float m) {
    mass_ = m;
    apply();
}
void RigidBody::setUseGravity(bool on) {
    useGravity_ = on;
    apply();
}
void RigidBody::setIsKinematic(bool on) {
    isKinematic_ = on;
    if (Collider* c = collider()) c->pushPose();  // stop where the game last put it
    apply();
}
void RigidBody::setFreezeRotation(bool on) {
    freezeRotation_ = on;
    apply();
}

Vector3 RigidBody::velocity() const {
    Collider* c = collider();
    return c && c->body_ ? Physics::world().velocity(c->body_) : pendingVelocity_;
}

// Without a body the value waits in pendingVelocity_, where velocity() reads it back; angular
// velocity and forces are dropped instead.
void RigidBody::setVelocity(Vector3 v) {
    Collider* c = collider();
    if (c && c->body_)
        Physics::world().setVelocity(c->body_, v);
    else
        pendingVelocity_ = v;
}

Vector3 RigidBody::angularVelocity() const {
    Collider* c = collider();
    return c && c->body_ ? Physics::world().angularVelocity(c->body_) : Vector3{};
}

void RigidBody::setAngularVelocity(Vector3 v) {
    Collider* c = collider();
    if (c && c->body_) Physics::world().setAngularVelocity(c->body_, v);
}

void RigidBody::addForce(Vector3 force, ForceMode mode) {
    Collider* c = collider();
    if (c && c->body_) Physics::world().addForce(c->body_, force, mode);
}

// In BulletWorld the push fades linearly: force 100 and radius 10 give 60 at distance 4, and
// nothing from 10 on. A radius of 0 or less means no fading. upwards lowers the centre for the
// direction only.
void RigidBody::addExplosionForce(float force, Vector3 center, float radius, float upwards, ForceMode mode) {
    Collider* c = collider();
    if (c && c->body_) Physics::world().addExplosionForce(c->body_, force, center, radius, upwards, mode);
}

void RigidBody::teleport(Vector3 position) {
    // Marked before the move, so the collider already knows when the new position reaches it.
    if (Collider* c = collider()) c->markTeleport();
    transform().setPosition(position);
}

}  // namespace engine
