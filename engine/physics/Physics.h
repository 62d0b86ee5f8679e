#pragma once

#include <optional>

#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class Collider;
class PhysicsWorld;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

enum class QueryTriggerInteraction { Collide, Ignore };

// The scene's physics: one world for the process, stepped by the engine's fixed steps.
class Physics {
public:
    static PhysicsWorld& world();
    // Hooks the fixed step into Engine (idempotent).
    static void install();
    // One fixed step: transforms to bodies, the step, bodies to transforms, then the contact hooks
    // in the world's report order (PhysicsWorld.h).
    static void step(float dt);

    static std::optional<RaycastHit> raycast(
        Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask = LayerMask::all(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // A collider whose object has a rigid body: its pose is read back after each step.
    static void noteMoving(Collider& c);
    // Drops every body (engine reset).
    static void reset();
};

}  // namespace engine
