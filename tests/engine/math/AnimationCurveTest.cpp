/*
 * Pins how a curve is evaluated between, on and outside its keys, and how keys are ordered. Keys
 * are written as time, value, in tangent, out tangent.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/AnimationCurve.h"

namespace engine {
namespace {

TEST(AnimationCurveTest, EmptySingleAndClamping) {
    EXPECT_EQ(AnimationCurve().evaluate(3), 0.0f);
    // The tangents of 5 must have no effect: with one key there is no interval to shape, so its
    // value holds at all times.
    AnimationCurve one({{2, 7, 5, 5}});
    EXPECT_EQ(one.evaluate(-10), 7.0f);
    EXPECT_EQ(one.evaluate(50), 7.0f);
    AnimationCurve c = AnimationCurve::linear(1, 10, 3, 20);
    EXPECT_EQ(c.evaluate(0), 10.0f);
    EXPECT_EQ(c.evaluate(1), 10.0f);
    EXPECT_EQ(c.evaluate(3), 20.0f);
    EXPECT_EQ(c.evaluate(99), 20.0f);
}

TEST(AnimationCurveTest, LinearIsStraight) {
    AnimationCurve c = AnimationCurve::linear(1, 10, 3, 20);
    // The slope is (20 - 10) / (3 - 1) = 5, so t = 2 gives 15.
    for (float t : {1.25f, 1.5f, 2.0f, 2.9f}) EXPECT_NEAR(c.evaluate(t), 10 + 5 * (t - 1), 1e-5f) << t;
}

TEST(AnimationCurveTest, EaseInOutAndConstant) {
    AnimationCurve e = AnimationCurve::easeInOut(0, 0, 2, 1);
    EXPECT_NEAR(e.evaluate(1), 0.5f, 1e-6f);
    EXPECT_NEAR(e.evaluate(0.5f), 0.15625f, 1e-6f);  // 3s^2 - 2s^3 at s = 0.25
    AnimationCurve k = AnimationCurve::constant(0, 4, 3);
    for (float t : {-1.0f, 0.0f, 2.0f, 4.0f, 5.0f}) EXPECT_EQ(k.evaluate(t), 3.0f);
}

TEST(AnimationCurveTest, HermiteUsesTangentsScaledByInterval) {
    // Interval 2: value = h10 * out * dt + h11 * in * dt at s = 0.5 -> 0.125*1*2 - 0.125*3*2.
    AnimationCurve c({{0, 0, 0, 1}, {2, 0, 3, 0}});
    EXPECT_NEAR(c.evaluate(1), 0.25f - 0.75f, 1e-6f);
    // Slope near the left key follows its outTangent.
    EXPECT_NEAR((c.evaluate(1e-3f) - c.evaluate(0)) / 1e-3f, 1.0f, 1e-2f);
}

TEST(AnimationCurveTest, AddKeyKeepsSorted) {
    AnimationCurve c;
    c.addKey({2, 20});
    c.addKey({0, 0});
    c.addKey({1, 5});
    ASSERT_EQ(c.keys().size(), 3u);
    EXPECT_EQ(c.keys()[0].time, 0);
    EXPECT_EQ(c.keys()[1].time, 1);
    EXPECT_EQ(c.keys()[2].time, 2);
    EXPECT_EQ(c.evaluate(1), 5.0f);
    AnimationCurve unsorted({{3, 1}, {1, 0}});
    // The constructor has to sort too, not just addKey.
    EXPECT_EQ(unsorted.keys()[0].time, 1);
    // Keys at the same time keep their written order, sorted or not around them.
    for (const auto& keys : {std::vector<Keyframe>{{0, 1}, {1, 2}, {1, 3}, {2, 4}},
                             std::vector<Keyframe>{{2, 4}, {1, 2}, {0, 1}, {1, 3}}}) {
        // In the second list the two keys at time 1 are apart and out of order, so only a stable
        // sort leaves value 2 before value 3.
        AnimationCurve c2(keys);
        ASSERT_EQ(c2.keys().size(), 4u);
        EXPECT_EQ(c2.keys()[1].value, 2);
        EXPECT_EQ(c2.keys()[2].value, 3);
        EXPECT_EQ(c2.keys()[3].time, 2);
    }
}

}  // namespace
}  // namespace engine

// Comparisons with NaN are false, so range checks on the time can let it through to the key
// search; the result is pinned to the last key's value, 1.
TEST(AnimationCurveNaN, NotANumberReadsTheLastKeyInsteadOfRunningOffTheKeys) {
    auto c = engine::AnimationCurve::linear(0, 0, 1, 1);
    EXPECT_EQ(c.evaluate(std::nanf("")), 1.0f);
}
