/*
 * Implements the vector operations that need square roots, trigonometry or Mathf. The clamped
 * interpolations limit t and then hand over to their unclamped versions.
 */
#include "engine/math/Vector3.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
constexpr float kNormalizeEpsilon = 1e-5f;
constexpr float kZeroSqr = 1e-20f;
}  // namespace

Vector3 Vector3::normalized() const {
    float mag = magnitude();
    // Shorter vectors return zero, because dividing by a tiny length would blow up rounding noise.
    if (mag > kNormalizeEpsilon) return *this / mag;
    return zero();
}

float Vector3::angle(Vector3 a, Vector3 b) {
    // atan2 form stays accurate for tiny and near-180 angles; zero vectors give 0.
    float s = cross(a, b).magnitude();
    float c = dot(a, b);
    return std::atan2(s, c) * Mathf::Rad2Deg;
}

Vector3 Vector3::lerp(Vector3 a, Vector3 b, float t) { return lerpUnclamped(a, b, Mathf::clamp01(t)); }

Vector3 Vector3::slerp(Vector3 a, Vector3 b, float t) { return slerpUnclamped(a, b, Mathf::clamp01(t)); }

Vector3 Vector3::slerpUnclamped(Vector3 a, Vector3 b, float t) {
    float la = a.magnitude();
    float lb = b.magnitude();
    // A near-zero vector has no usable direction, so the blend falls back to a straight line.
    if (la * la < kZeroSqr || lb * lb < kZeroSqr) return lerpUnclamped(a, b, t);

    Vector3 ua = a / la;
    Vector3 ub = b / lb;
    Vector3 c = cross(ua, ub);
    float s = c.magnitude();
    float d = dot(ua, ub);
    float theta = std::atan2(s, d);

    Vector3 axis;
    // Both inputs are unit length, so s is the sine of their angle; near 0 the cross product gives
    // no reliable axis.
    if (s > 1e-6f) {
        axis = c / s;
    } else if (d > 0.0f) {
        // Parallel: no turn.
        return ua * Mathf::lerpUnclamped(la, lb, t);
    } else {
        // Antiparallel: any axis perpendicular to a.
        axis = cross(ua, std::fabs(ua.x) < 0.9f ? right() : up()).normalized();
        theta = Mathf::PI;
    }
    // Rodrigues with axis perpendicular to ua.
    float phi = theta * t;
    // For (2,0,0) to (0,4,0) at t 0.5, the direction turns 45 degrees and the length becomes 3.
    Vector3 dir = ua * std::cos(phi) + cross(axis, ua) * std::sin(phi);
    return dir * Mathf::lerpUnclamped(la, lb, t);
}

Vector3 Vector3::moveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 to = target - current;
    float dist = to.magnitude();
    // The zero test matters when maxDelta is negative, where the first test fails and the division
    // would be 0 / 0.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + to / dist * maxDelta;
}

}  // namespace engine
