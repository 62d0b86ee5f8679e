/*
 * Checks matrices against the quaternion and vector maths they must agree with, then the inverse,
 * the view matrix and the two projections. Products apply right to left, and view space looks
 * along minus Z.
 */
#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"
#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using test::near3;

void expectNearMatrix(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

TEST(Matrix4x4Test, RotateAndTrsMatchQuaternion) {
    Quaternion q = Quaternion::euler(20, -65, 110);
    Vector3 t(1, 2, 3), s(2, 0.5f, -1), v(0.4f, -1.5f, 2.5f);
    EXPECT_TRUE(near3(Matrix4x4::rotate(q).multiplyVector(v), q * v));
    Matrix4x4 m = Matrix4x4::trs(t, q, s);
    // Scale comes first, then rotation, then translation; the negative z scale covers mirroring as
    // well.
    EXPECT_TRUE(near3(m.multiplyPoint(v), t + q * Vector3::scale(s, v)));
    expectNearMatrix(m, Matrix4x4::translate(t) * Matrix4x4::rotate(q) * Matrix4x4::scale(s));
    EXPECT_EQ(m.at(0, 3), 1.0f);  // column-major: translation in m[12..14]
    EXPECT_EQ(m.m[12], 1.0f);
}

TEST(Matrix4x4Test, InverseAndTranspose) {
    Matrix4x4 m = Matrix4x4::trs({3, -1, 2}, Quaternion::euler(10, 20, 30), {2, 3, 4});
    m.at(3, 0) = 0.1f;  // make it a general (projective) matrix
    // Multiplied from both sides, with the changed bottom row making a shortcut for plain
    // transforms fail.
    expectNearMatrix(m * m.inverse(), Matrix4x4::identity());
    expectNearMatrix(m.inverse() * m, Matrix4x4::identity());
    Matrix4x4 p = Matrix4x4::perspective(60, 1.5f, 0.1f, 100);
    expectNearMatrix(p * p.inverse(), Matrix4x4::identity());
    EXPECT_EQ(m.transpose().at(0, 3), m.at(3, 0));
    // Flattening y cannot be undone, so the inverse is all zeros instead of infinities.
    Matrix4x4 singular = Matrix4x4::scale({1, 0, 1});
    for (float v : singular.inverse().m) EXPECT_EQ(v, 0.0f);
}

TEST(Matrix4x4Test, LookToMapsForwardToMinusZAndRightToPlusX) {
    Vector3 eye(1, 2, 3);
    Matrix4x4 straight = Matrix4x4::lookTo(eye, Vector3::forward(), Vector3::up());
    EXPECT_TRUE(near3(straight.multiplyPoint(eye + Vector3::forward() * 5), {0, 0, -5}));
    EXPECT_TRUE(near3(straight.multiplyPoint(eye + Vector3::right() * 2), {2, 0, 0}));
    EXPECT_TRUE(near3(straight.multiplyPoint(eye + Vector3::up()), {0, 1, 0}));

    // Any camera: view == flipZ * inverse(trs(eye, lookRotation(forward, up), 1)).
    Vector3 f(1, -0.5f, 2);
    // This direction is neither unit length nor level, so lookTo must normalize it and straighten
    // the up vector.
    Quaternion q = Quaternion::lookRotation(f, Vector3::up());
    Matrix4x4 view = Matrix4x4::lookTo(eye, f, Vector3::up());
    Matrix4x4 flipZ = Matrix4x4::scale({1, 1, -1});
    expectNearMatrix(view, flipZ * Matrix4x4::trs(eye, q, Vector3::one()).inverse());
    EXPECT_TRUE(near3(view.multiplyPoint(eye + f.normalized() * 7), {0, 0, -7}, 1e-4f));
    EXPECT_TRUE(near3(view.multiplyPoint(eye + q * Vector3::right()), {1, 0, 0}));
}

TEST(Matrix4x4Test, PerspectiveAndOrthoDepth) {
    Matrix4x4 p = Matrix4x4::perspective(90, 1, 1, 10);
    EXPECT_NEAR(p.multiplyPoint({0, 0, -1}).z, -1, 1e-5f);
    // These hold only if multiplyPoint divides by w. With near 1 and far 10, z = -10 gives 110/9 -
    // 20/9 = 10, and dividing by w = 10 gives 1.
    EXPECT_NEAR(p.multiplyPoint({0, 0, -10}).z, 1, 1e-5f);
    EXPECT_NEAR(p.multiplyPoint({1, 1, -1}).y, 1, 1e-5f);  // 45 degrees up is the top edge
    Matrix4x4 o = Matrix4x4::ortho(-2, 2, -1, 1, 0, 10);
    // The far top right corner of the box maps to 1 on each axis, and the near bottom left corner
    // to -1.
    EXPECT_TRUE(near3(o.multiplyPoint({2, 1, -10}), {1, 1, 1}));
    EXPECT_TRUE(near3(o.multiplyPoint({-2, -1, 0}), {-1, -1, -1}));
}

}  // namespace
}  // namespace engine
