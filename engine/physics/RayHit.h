#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/physics/BodyId.h"

namespace engine {

struct RayHit {
    BodyId body;
    std::uint64_t user = 0;
    Vector3 point;
    Vector3 normal;      // the face's outward normal
    float distance = 0;  // from the ray's origin, along its direction
};

}  // namespace engine
