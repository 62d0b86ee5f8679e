#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ForceMode.h"

namespace engine {

template <class T>
class TypeBuilder;
class Collider;

// Makes the object's collider move under physics. Settings apply to the first collider on the
// same object.
class RigidBody : public Component {
public:
    static void describe(TypeBuilder<RigidBody>& t);
    bool wantsFrameCalls() const override { return false; }

    float mass() const { return mass_; }
    void setMass(float m);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool on);

    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 v);
    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void addExplosionForce(float force, Vector3 center, float radius, float upwards = 0,
                           ForceMode mode = ForceMode::Force);
    // Moves the body, and its transform, without passing through what lies between.
    void teleport(Vector3 position);

    void onEnable() override;
    void onDestroy() override;

private:
    friend class Collider;
    Collider* collider() const;
    void apply();

    float mass_ = 1;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    Vector3 pendingVelocity_{};
};

}  // namespace engine
