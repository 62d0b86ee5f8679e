#pragma once

#include <cstddef>
#include <cstdint>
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

namespace engine {

class BulletWorld;

// The physics of one game: box colliders, rigid bodies, trigger volumes, ray tests.
//
// The game drives it in fixed steps and reads what happened afterwards: step() runs exactly one
// step and then fills events() with the trigger-enter and collision-enter reports of that step,
// in the world's own order: pose moves first, then the step's collisions, then what the step's
// motion meets, then what only the end poses touch; within that by when, then by the bodies'
// ids (the rule in full: backend/BulletWorld.h). No game code ever runs inside the solver.
//
// Rules the game relies on:
// - Trigger-enter needs a trigger in the pair and a rigid body (kinematic counts) on at least
//   one side. Collision-enter needs two solid colliders and a non-kinematic rigid body.
// - A trigger that a moving body passes through between two steps is entered once, however thin
//   or fast: simulated motion is swept over the step, and so is every setPose that is not a
//   teleport. A pair that stays in touch reports nothing more; after leaving, it enters again.
// - Ray tests never hit a collider that contains the ray's start.
//
// Calls on a stale or empty id do nothing and read back defaults. Bad values (a layer outside
// 0..31, a mass of 0, a position that is not a number) log a warning and are refused.
class PhysicsWorld {
public:
    static constexpr Vector3 kDefaultGravity{0, -9.81f, 0};

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(PhysicsWorld&&) noexcept;
    PhysicsWorld& operator=(PhysicsWorld&&) noexcept;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    BodyId create(const BodyDesc& desc);
    void destroy(BodyId id);
    bool valid(BodyId id) const;
    std::size_t bodyCount() const;
    // The body's current settings and pose, as create() would take them.
    BodyDesc describe(BodyId id) const;

    // A normal move (teleport false) sweeps the box from where it was to the new pose and enters
    // every trigger on the way; a teleport jumps. Either way the pose sticks: the body's
    // interpolation transform is reset, so the next step starts from here.
    void setPose(BodyId id, Vector3 position, Quaternion rotation, bool teleport);
    Vector3 position(BodyId id) const;
    Quaternion rotation(BodyId id) const;

    void setScale(BodyId id, Vector3 scale);
    void setBox(BodyId id, Vector3 size, Vector3 center);
    void setTrigger(BodyId id, bool isTrigger);
    // Disabling forgets what the collider touched: enabling it inside a trigger enters again.
    void setEnabled(BodyId id, bool enabled);
    void setLayer(BodyId id, int layer);
    void setUser(BodyId id, std::uint64_t user);

    // Adds or removes the rigid body; the collider stays.
    void setRigidBody(BodyId id, bool hasRigidBody);
    // Turning kinematic stops the body where it is. A kinematic body moved by normal setPose
    // calls pushes dynamic bodies with the velocity of that motion.
    void setKinematic(BodyId id, bool isKinematic);
    void setUseGravity(BodyId id, bool useGravity);
    void setMass(BodyId id, float mass);
    void setFreezeRotation(BodyId id, bool freeze);
    void setFreezeRotationAxes(BodyId id, bool x, bool y, bool z);

    Vector3 velocity(BodyId id) const;
    void setVelocity(BodyId id, Vector3 velocity);
    Vector3 angularVelocity(BodyId id) const;  // radians per second
    void setAngularVelocity(BodyId id, Vector3 radiansPerSecond);
    bool isSleeping(BodyId id) const;

    // Ignored by static and kinematic bodies.
    void addForce(BodyId id, Vector3 force, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `center` with `force` × (1 - distance ÷ radius), nothing beyond
    // the radius; a radius of 0 pushes with the full force at any distance. `upwards` lowers the
    // centre by that much for the direction only, which lifts what it throws.
    void addExplosionForce(BodyId id, float force, Vector3 center, float radius, float upwards = 0,
                           ForceMode mode = ForceMode::Force);

    void setGravity(Vector3 gravity);
    Vector3 gravity() const;

    // Exactly one step of dt seconds, then events() holds this step's reports.
    void step(float dt);
    const std::vector<ContactEvent>& events() const;

    // The nearest collider on a layer of `mask` along the ray, trigger volumes included unless
    // hitTriggers is false. `direction` need not be unit length.
    std::optional<RayHit> raycast(Vector3 origin, Vector3 direction, float length,
                                  LayerMask mask = LayerMask::all(), bool hitTriggers = true) const;
    // Every such collider, nearest first; at equal distances the lower body id first.
    std::vector<RayHit> raycastAll(Vector3 origin, Vector3 direction, float length,
                                   LayerMask mask = LayerMask::all(), bool hitTriggers = true) const;

private:
    std::unique_ptr<BulletWorld> impl_;
};

}  // namespace engine
