#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"

namespace engine {

// Something a query body touched: its slot, when along a sweep (0..1), where, and the normal
// pointing from it towards the query body.
struct TouchHit {
    std::uint32_t other = 0;
    float fraction = 0;
    Vector3 point;
    Vector3 normal;
};

}  // namespace engine
