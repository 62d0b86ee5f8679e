/*
 * Tolerant comparisons for vectors and rotations, returned as an AssertionResult so that a failing
 * EXPECT_TRUE prints both values.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine::test {

inline ::testing::AssertionResult near3(Vector3 a, Vector3 b, float eps = 1e-5f) {
    // The tolerance applies to each axis separately, and a NaN component fails because its
    // comparison is false.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// Same rotation (q and -q are equal).
inline ::testing::AssertionResult sameRotation(Quaternion a, Quaternion b, float eps = 1e-5f) {
    // Expects unit quaternions, whose dot is the cosine of half the angle between them; 1e-5
    // therefore allows about half a degree.
    if (std::fabs(std::fabs(Quaternion::dot(a, b)) - 1.0f) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y
           << ", " << b.z << ", " << b.w << ")";
}

}  // namespace engine::test
