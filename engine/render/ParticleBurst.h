#pragma once

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

// A one-shot spray of small cubes: pick-up sparkles, landing dust, crash debris.
struct ParticleBurst {
    Vector3 origin;
    Color color = Color::white();
    int count = 24;
    float speed = 4;        // metres per second at launch, each particle 50-100% of it
    float lifetime = 0.8f;  // seconds; particles shrink to nothing over it
    float size = 0.12f;     // edge length at launch, metres
    float gravity = 9.81f;  // downward acceleration, metres per second squared
    Vector3 direction{0, 1, 0};
    float spread = 1;  // 0: all along `direction`, 1: the whole sphere
    std::uint64_t seed = 0;
};

}  // namespace engine
