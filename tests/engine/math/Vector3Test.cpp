/*
 * Checks 3D vector normalizing, angles, stepping towards a target, and straight and spherical
 * interpolation, including inputs with no usable direction.
 */
#include <gtest/gtest.h>

#include "engine/math/Vector3.h"
#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using test::near3;

TEST(Vector3Test, NormalizedAngleMoveTowards) {
    EXPECT_TRUE(near3(Vector3(3, 0, 4).normalized(), {0.6f, 0, 0.8f}));
    // A length this small counts as zero and is not blown up to a unit vector.
    EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero());
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {0, 5, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::angle({1, 0, 0}, {-2, 0, 0}), 180.0f, 1e-4f);
    EXPECT_EQ(Vector3::angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    EXPECT_TRUE(near3(Vector3::moveTowards({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0}));
    Vector3 target(1.1f, 2.2f, 3.3f);
    // The target is about 0.37 away, less than the step of 1, and must come back to the bit.
    EXPECT_EQ(Vector3::moveTowards({1, 2, 3}, target, 1), target);  // lands exactly
}

TEST(Vector3Test, LerpClampsT) {
    EXPECT_EQ(Vector3::lerp({0, 0, 0}, {2, 2, 2}, 5), Vector3(2, 2, 2));
    EXPECT_EQ(Vector3::lerpUnclamped({0, 0, 0}, {2, 2, 2}, 2), Vector3(4, 4, 4));
}

TEST(Vector3Test, SlerpDirectionOnArcLengthLinear) {
    Vector3 a(2, 0, 0), b(0, 0, 4);  // 90 degrees apart, lengths 2 -> 4
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        Vector3 v = Vector3::slerp(a, b, t);
        // Length and angle both grow evenly with t: at 0.25 the length is 2.5 and the angle 22.5
        // degrees.
        EXPECT_NEAR(v.magnitude(), 2 + 2 * t, 1e-5f) << t;
        EXPECT_NEAR(Vector3::angle(a, v), 90 * t, 1e-3f) << t;
        EXPECT_NEAR(v.y, 0, 1e-6f) << t;  // stays in the plane of a and b
    }
    EXPECT_TRUE(near3(Vector3::slerp(a, b, 0.5f), Vector3(1, 0, 1).normalized() * 3));
}

TEST(Vector3Test, SlerpClampsAndUnclamped) {
    Vector3 a(1, 0, 0), b(0, 1, 0);
    EXPECT_TRUE(near3(Vector3::slerp(a, b, 2), b));
    EXPECT_TRUE(near3(Vector3::slerp(a, b, -1), a));
    EXPECT_TRUE(near3(Vector3::slerpUnclamped(a, b, 2), {-1, 0, 0}));  // 180 degrees round
}

TEST(Vector3Test, SlerpParallelAntiparallelAndZero) {
    EXPECT_TRUE(near3(Vector3::slerp({1, 0, 0}, {3, 0, 0}, 0.5f), {2, 0, 0}));
    // Opposite directions define no single plane to turn in, so any perpendicular halfway vector
    // passes.
    Vector3 mid = Vector3::slerp({0, 0, 1}, {0, 0, -1}, 0.5f);
    EXPECT_NEAR(mid.magnitude(), 1, 1e-5f);
    EXPECT_NEAR(mid.z, 0, 1e-5f);  // perpendicular halfway point
    // The zero vector has no direction to turn from, so the blend is straight: a quarter of 4 is
    // 1.
    EXPECT_TRUE(near3(Vector3::slerp({0, 0, 0}, {0, 4, 0}, 0.25f), {0, 1, 0}));
}

}  // namespace
}  // namespace engine
