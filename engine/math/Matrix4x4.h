#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Column-major 4x4 matrix (m[col*4 + row]), as OpenGL takes it.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 translate(Vector3 t);
    static Matrix4x4 scale(Vector3 s);
    static Matrix4x4 rotate(Quaternion q);
    static Matrix4x4 trs(Vector3 t, Quaternion r, Vector3 s);
    // Right-handed view space looking down -Z after the world's +Z-forward convention is flipped:
    // camera at `eye` facing `forward` (world), up `up`.
    static Matrix4x4 lookTo(Vector3 eye, Vector3 forward, Vector3 up);
    static Matrix4x4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 multiplyPoint(Vector3 p) const;   // with perspective divide
    Vector3 multiplyVector(Vector3 v) const;  // no translation
    Matrix4x4 inverse() const;                // all zeros if singular
    Matrix4x4 transpose() const;
};

}  // namespace engine
