/*
 * Makes, blends and measures rotations stored as quaternions, with angles in degrees at the
 * interface and half angles in radians inside. In a product the right-hand rotation applies first,
 * which euler and eulerAngles both rely on. Since q and -q are the same rotation, the blending
 * functions flip one input when the dot product is negative, and angle ignores the sign of w.
 * Degenerate input, such as a zero axis or a zero quaternion, mostly falls back to identity.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Rotation whose columns are the orthonormal basis (x, y, z).
Quaternion fromBasis(Vector3 x, Vector3 y, Vector3 z) {
    float m00 = x.x, m10 = x.y, m20 = x.z;
    float m01 = y.x, m11 = y.y, m21 = y.z;
    float m02 = z.x, m12 = z.y, m22 = z.z;
    // The trace is 4w² - 1, so a positive one means |w| > 0.5 and dividing by s = 4w is accurate.
    // Otherwise the largest diagonal entry picks the largest of x, y and z as the divisor. A half
    // turn about X has the diagonal (1, -1, -1): trace -1, s = 4, x = 1.
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

double wrap360(double deg) {
    // fmod keeps the sign, so -30 stays -30 and becomes 330 on the next line.
    deg = std::fmod(deg, 360.0);
    if (deg < 0) deg += 360.0;
    // A tiny negative such as -1e-9 becomes 359.999999999, which rounds to 360 as a float; this
    // keeps the result below 360.
    if (static_cast<float>(deg) >= 360.0f) deg = 0.0;
    return deg;
}

}  // namespace

Quaternion Quaternion::euler(float pitchX, float yawY, float rollZ) {
    float hp = pitchX * Mathf::Deg2Rad * 0.5f;
    float hy = yawY * Mathf::Deg2Rad * 0.5f;
    float hr = rollZ * Mathf::Deg2Rad * 0.5f;
    Quaternion qx(std::sin(hp), 0, 0, std::cos(hp));
    Quaternion qy(0, std::sin(hy), 0, std::cos(hy));
    Quaternion qz(0, 0, std::sin(hr), std::cos(hr));
    return qy * qx * qz;  // roll first, then pitch, then yaw
}

// The axis may have any length; one close to zero gives identity.
Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    float len = axis.magnitude();
    if (len < 1e-12f) return identity();
    Vector3 n = axis / len;
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    float d = Vector3::dot(a, b);
    // For opposite vectors the cross product and 1 + d both vanish, so the general formula has no
    // axis. Any axis perpendicular to `a` will do for a half turn; up replaces right when `a` lies
    // along X.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle), which normalize to the sine
    // and cosine of the half angle. For 90 degrees both are 1 and become 0.707, the values for 45.
    return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 z = forward.normalized();
    if (z == Vector3::zero()) return identity();
    Vector3 x = Vector3::cross(up, z);
    float xl = x.magnitude();
    // The shortest turn is used here, so `up` has no say in the roll.
    if (xl < 1e-6f) return fromToRotation(Vector3::forward(), z);  // up parallel to forward
    x = x / xl;
    Vector3 y = Vector3::cross(z, x);
    return fromBasis(x, y, z);
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    return slerpUnclamped(a, b, Mathf::clamp01(t));
}

// t outside 0..1 carries on past the ends along the same arc.
Quaternion Quaternion::slerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = a.normalized();
    b = b.normalized();
    float d = dot(a, b);
    if (d < 0) {  // short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    // Near-equal rotations make sin(theta) almost 0, so plain linear weights replace the division;
    // the final normalize corrects the length.
    if (d > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(std::min(d, 1.0f));
        float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .normalized();
}

// Cheaper than slerp and on the same path, but the turning speed is not constant over t.
Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::clamp01(t);
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t)
        .normalized();
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float a = angle(from, to);
    // Avoids dividing by a zero angle.
    if (a == 0.0f) return to;
    // A 90 degree gap with maxDegrees 30 gives t = 1/3; the cap at 1 stops the turn at `to`.
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // Relative rotation a^-1 * b; atan2 keeps small angles accurate.
    Quaternion r = a.normalized().inverse() * b.normalized();
    // The vector part has length sin(half angle). With |w| as the cosine the result stays within
    // 0..180: a turn of 270 degrees is reported as 90.
    double v = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
    return static_cast<float>(2.0 * std::atan2(v, std::fabs(double(r.w))) * (180.0 / 3.14159265358979323846));
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    double x = q.x, y = q.y, z = q.z, w = q.w;
    double r00 = 1 - 2 * (y * y + z * z);
    double r10 = 2 * (x * y + w * z);
    double r20 = 2 * (x * z - w * y);
    double r02 = 2 * (x * z + w * y);
    double r12 = 2 * (y * z - w * x);
    double r22 = 1 - 2 * (x * x + y * y);

    // R = Ry(yaw) * Rx(pitch) * Rz(roll): r12 = -sin(pitch), (r02, r22) = cos(pitch) * (sin, cos)(yaw).
    double sp = std::clamp(-r12, -1.0, 1.0);
    // Not negative, so pitch lies in -90..90 before wrapping; a pitch of -30 is returned as 330.
    double cp = std::hypot(r02, r22);
    double pitch = std::atan2(sp, cp);
    double yaw = cp > 1e-6 ? std::atan2(r02, r22) : std::atan2(-r20, r00);  // gimbal lock: roll 0
    // Roll from the first column with yaw and pitch undone, so the three stay consistent near lock.
    double sy = std::sin(yaw), cy = std::cos(yaw);
    double cr = cy * r00 - sy * r20;
    double sr = cp * r10 + sp * (sy * r00 + cy * r20);
    double roll = std::atan2(sr, cr);

    constexpr double toDeg = 180.0 / 3.14159265358979323846;
    return {static_cast<float>(wrap360(pitch * toDeg)), static_cast<float>(wrap360(yaw * toDeg)),
            static_cast<float>(wrap360(roll * toDeg))};
}

Quaternion Quaternion::inverse() const {
    // Dividing by the squared length makes this a true inverse for quaternions that are not unit
    // length too.
    float n = dot(*this, *this);
    if (n <= 0) return identity();
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::normalized() const {
    float n = std::sqrt(dot(*this, *this));
    if (n < 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}

// Hamilton product; the order matters, as `o` is the rotation applied first.
Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(u x v) + 2u x (u x v), u the vector part (unit quaternion assumed).
    Vector3 u(x, y, z);
    Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * w + Vector3::cross(u, t);
}

}  // namespace engine
