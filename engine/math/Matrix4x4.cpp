/*
 * Builds and combines the transforms that take a point from model space to the screen: trs for
 * objects, lookTo for the camera, perspective or ortho for the projection. Matrices act on column
 * vectors, so in a product the right-hand factor applies first, as in projection * view * model.
 * Most builders start from the identity a new Matrix4x4 holds and write just the entries that
 * differ. inverse undoes a transform, and the multiply functions apply one to a point or a
 * direction.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
// Needed because a default Matrix4x4 is the identity, not zeros.
Matrix4x4 zeroMatrix() {
    Matrix4x4 r;
    for (float& v : r.m) v = 0;
    return r;
}
}  // namespace

Matrix4x4 Matrix4x4::translate(Vector3 t) {
    Matrix4x4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::scale(Vector3 s) {
    Matrix4x4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Matrix4x4 Matrix4x4::rotate(Quaternion q) {
    // The formulas below hold for unit quaternions only; a scaled one would skew the matrix. A
    // zero quaternion normalizes to identity.
    q = q.normalized();
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r;
    r.at(0, 0) = 1 - 2 * (y * y + z * z);
    r.at(0, 1) = 2 * (x * y - w * z);
    r.at(0, 2) = 2 * (x * z + w * y);
    r.at(1, 0) = 2 * (x * y + w * z);
    r.at(1, 1) = 1 - 2 * (x * x + z * z);
    r.at(1, 2) = 2 * (y * z - w * x);
    r.at(2, 0) = 2 * (x * z - w * y);
    r.at(2, 1) = 2 * (y * z + w * x);
    r.at(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

// Equals translate(t) * rotate(q) * scale(s) without the two full products: scaling on the right
// multiplies each rotation column by one factor. With no rotation, s = (2, 1, 1) and t = (5, 0,
// 0), the point (1, 0, 0) is scaled to 2 and then moved to 7.
Matrix4x4 Matrix4x4::trs(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r = rotate(q);
    const float sc[3] = {s.x, s.y, s.z};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) r.at(row, c) *= sc[c];
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::lookTo(Vector3 eye, Vector3 forward, Vector3 up) {
    // Camera basis in the (left-handed) world, the same one Quaternion::lookRotation builds.
    Vector3 f = forward.normalized();
    Vector3 r, u;
    Vector3 x = Vector3::cross(up, f);
    // With no forward, or with up parallel to it, the cross product gives no usable right axis.
    // lookRotation settles these cases, and its axes are read back by rotating the unit vectors.
    if (f == Vector3::zero() || x.magnitude() < 1e-6f) {
        Quaternion q = Quaternion::lookRotation(forward, up);
        r = q * Vector3::right();
        u = q * Vector3::up();
        f = q * Vector3::forward();
    } else {
        r = x.normalized();
        // f and r are perpendicular unit vectors, so this is unit length already. It also
        // straightens an `up` that was not perpendicular to forward.
        u = Vector3::cross(f, r);
    }
    // View rows: right -> +X, up -> +Y, forward -> -Z (the handedness flip).
    Matrix4x4 v;
    v.at(0, 0) = r.x;
    v.at(0, 1) = r.y;
    v.at(0, 2) = r.z;
    // The last column moves the eye to the origin, measured along each camera axis. With the eye
    // at (0, 0, -10) facing +Z, the world origin gets view z = dot(f, eye) = -10, which is in
    // front of a camera looking down -Z.
    v.at(0, 3) = -Vector3::dot(r, eye);
    v.at(1, 0) = u.x;
    v.at(1, 1) = u.y;
    v.at(1, 2) = u.z;
    v.at(1, 3) = -Vector3::dot(u, eye);
    v.at(2, 0) = -f.x;
    v.at(2, 1) = -f.y;
    v.at(2, 2) = -f.z;
    v.at(2, 3) = Vector3::dot(f, eye);
    return v;
}

// fovYDegrees is the full vertical angle, and aspect is width over height. aspect must not be 0
// and zNear must differ from zFar, or the divisions break down.
Matrix4x4 Matrix4x4::perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 p = zeroMatrix();
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    // These two entries send view z = -zNear to -1 and z = -zFar to +1 after the divide. With near
    // 1 and far 3 they are -2 and -3: z = -1 gives (2 - 3) / 1 = -1, and z = -3 gives (6 - 3) / 3
    // = 1.
    p.at(2, 2) = (zFar + zNear) / (zNear - zFar);
    p.at(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Makes w = -z, the distance in front of the camera, so the later divide shrinks far things.
    // The bottom right entry must stay 0 for this, hence the start from zeros.
    p.at(3, 2) = -1.0f;
    return p;
}

// Maps the box to -1..1 on each axis and leaves w at 1. With left 0 and right 10, x is scaled by
// 0.2 and shifted by -1, so 0 goes to -1 and 10 to 1. Opposite bounds must differ.
Matrix4x4 Matrix4x4::ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 o;
    o.at(0, 0) = 2.0f / (right - left);
    o.at(1, 1) = 2.0f / (top - bottom);
    o.at(2, 2) = -2.0f / (zFar - zNear);
    o.at(0, 3) = -(right + left) / (right - left);
    o.at(1, 3) = -(top + bottom) / (top - bottom);
    o.at(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return o;
}

// The result applies `o` first, then this matrix.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vector3 Matrix4x4::multiplyPoint(Vector3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // w is 1 for affine matrices, so the divide is skipped. At w = 0 there is no finite point, and
    // the undivided coordinates are returned.
    if (w != 0.0f && w != 1.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

// For directions and offsets: uses the upper 3x3 part alone, so scale still changes the length.
Vector3 Matrix4x4::multiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
    // Cofactor expansion in double (the layout-agnostic form from MESA's gluInvertMatrix).
    double a[16], inv[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    // inv is filled with the cofactors already transposed, so dividing by the determinant is all
    // that remains.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // First column of the matrix times the matching cofactors, reusing four entries computed
    // above.
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero, an infinity or a NaN counts as singular; a nearly singular matrix still
    // gets an inverse, with very large entries.
    if (det == 0.0 || !std::isfinite(det)) return zeroMatrix();
    Matrix4x4 r;
    // Divided in double and narrowed last, to keep rounding small.
    for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.at(row, c) = at(c, row);
    return r;
}

}  // namespace engine
