/*
 * Extracts six planes from a clip matrix and tests spheres against them by signed distance.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const Matrix4x4& m) {
    // Rows of the clip transform combine into the planes -w <= x, y, z <= w.
    auto row = [&](int r) { return std::array<float, 4>{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    auto w = row(3);
    int i = 0;
    for (int axis = 0; axis < 3; ++axis) {
        auto a = row(axis);
        for (float sign : {1.0f, -1.0f}) {
            float p[4];
            // Sign +1 gives w + a >= 0, the lower bound; -1 gives w - a >= 0, the upper.
            for (int k = 0; k < 4; ++k) p[k] = w[k] + sign * a[k];
            Vector3 n{p[0], p[1], p[2]};
            float len = n.magnitude();
            if (len > 0) {
                n = n / len;
                // The offset is divided by the same length as the normal, so the sphere test
                // compares true distances with the radius.
                p[3] /= len;
            }
            planes_[static_cast<std::size_t>(i++)] = {n, p[3]};
        }
    }
}

bool Frustum::intersectsSphere(Vector3 center, float radius) const {
    for (const auto& p : planes_)
        if (Vector3::dot(p.normal, center) + p.d < -radius) return false;
    return true;
}

}  // namespace engine
