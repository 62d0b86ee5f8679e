#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Everything a body is made of: a box collider, optionally a rigid body. `position` and
// `rotation` are the owner's pose; the box sits at `center` in the owner's local space, and both
// size and centre are scaled by `scale`.
struct BodyDesc {
    Vector3 position;
    Quaternion rotation;

    Vector3 size{1, 1, 1};
    Vector3 center{0, 0, 0};
    Vector3 scale{1, 1, 1};

    bool isTrigger = false;
    bool enabled = true;  // a disabled collider touches nothing; its rigid body still moves

    bool hasRigidBody = false;
    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;  // all three axes
    // Single world axes, on top of freezeRotation.
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    int layer = 0;
    std::uint64_t user = 0;  // the owner's handle, handed back in events and ray hits
};

}  // namespace engine
