#pragma once

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class SceneObject;

// What a collision-enter hook is told about the other side.
struct Collision {
    Collider* collider = nullptr;  // the other collider
    SceneObject* gameObject = nullptr;
    Vector3 point;
    Vector3 normal;  // pointing towards the receiver
    Vector3 relativeVelocity;
};

}  // namespace engine
