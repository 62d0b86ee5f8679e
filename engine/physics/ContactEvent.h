#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/physics/BodyId.h"

namespace engine {

// One "enter" of a pair during the last step. Both sides are told, so the pair is listed once.
// For a trigger report `a` is a body carrying a rigid body; for a collision `a` is a
// non-kinematic rigid body, the one with the lower id if both are. `normal` points from b
// towards a; `relativeVelocity` is a's velocity minus b's, as they were before the step.
struct ContactEvent {
    enum class Kind { TriggerEnter, CollisionEnter };

    Kind kind = Kind::TriggerEnter;
    BodyId a, b;
    std::uint64_t userA = 0, userB = 0;
    Vector3 point, normal, relativeVelocity;
};

}  // namespace engine
