#pragma once

#include <array>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

// The six planes of a view-projection volume, normals pointing inwards.
class Frustum {
public:
    explicit Frustum(const Matrix4x4& viewProjection);

    // Conservative: a sphere that touches the volume counts as inside.
    bool intersectsSphere(Vector3 center, float radius) const;

    struct Plane {
        Vector3 normal;
        float d = 0;  // dot(normal, p) + d >= 0 inside
    };
    const std::array<Plane, 6>& planes() const { return planes_; }

private:
    std::array<Plane, 6> planes_;
};

}  // namespace engine
