#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// Unit rotation. Euler angles are degrees applied roll (Z), then pitch (X), then yaw (Y);
// yaw 0 faces +Z and yaw 90 faces +X.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion euler(float pitchX, float yawY, float rollZ);
    static Quaternion euler(Vector3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    static Quaternion angleAxis(float degrees, Vector3 axis);  // zero axis gives identity
    // Shortest-arc rotation taking direction `from` to `to`; zero input gives identity.
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    // Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
    // Zero forward gives identity; `up` parallel to `forward` gives fromToRotation(+Z, forward).
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // Parameter clamped to 0..1; takes the short way round.
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    static Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion lerp(Quaternion a, Quaternion b, float t);
    static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    static constexpr float dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations.
    static float angle(Quaternion a, Quaternion b);

    // Each component in 0..360.
    Vector3 eulerAngles() const;
    Quaternion inverse() const;
    Quaternion normalized() const;

    Quaternion operator*(Quaternion o) const;
    Vector3 operator*(Vector3 v) const;
    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace engine
