/*
 * Pins the scalar helpers at their edges: ties, clamped ends, wrapped angles, empty ranges and
 * float tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

TEST(MathfTest, RoundHalvesToEven) {
    struct Case {
        float in, out;
    };
    // 0.49999997f is the float just below 0.5; adding 0.5 and flooring would round the sum up to 1
    // and give the wrong answer.
    const Case cases[] = {{42.5f, 42}, {43.5f, 44},      {0.5f, 0}, {1.5f, 2},   {2.5f, 2}, {-1.5f, -2},
                          {-2.5f, -2}, {0.49999997f, 0}, {2.6f, 3}, {-2.6f, -3}, {7.0f, 7}, {-0.4f, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::round(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::roundToInt(c.in), static_cast<int>(c.out)) << c.in;
    }
    EXPECT_EQ(Mathf::round(-0.5f), 0.0f);
    // EXPECT_EQ treats -0 and 0 as equal, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(Mathf::round(-0.5f)));
}

TEST(MathfTest, ClampLerpInverseLerp) {
    EXPECT_EQ(Mathf::clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::clamp(-3, 0, 10), 0);
    EXPECT_EQ(Mathf::clamp01(0.25f), 0.25f);
    EXPECT_EQ(Mathf::lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::lerp(2, 4, 1.0f), 4.0f);
    EXPECT_EQ(Mathf::lerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::inverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(Mathf::inverseLerp(2, 4, 9), 1.0f);
    // An empty range would divide 0 by 0, so the answer is fixed at 0.
    EXPECT_EQ(Mathf::inverseLerp(3, 3, 3), 0.0f);
}

TEST(MathfTest, MoveTowardsRepeatDeltaAngleSmoothStep) {
    EXPECT_EQ(Mathf::moveTowards(0, 10, 3), 3.0f);
    // Only 0.5 is left, less than the step of 3, so it stops on the target.
    EXPECT_EQ(Mathf::moveTowards(9.5f, 10, 3), 10.0f);
    EXPECT_EQ(Mathf::moveTowards(0, -10, 3), -3.0f);
    EXPECT_FLOAT_EQ(Mathf::repeat(7.5f, 3), 1.5f);
    // Wraps up into 0..3, where fmod would return -1.
    EXPECT_FLOAT_EQ(Mathf::repeat(-1, 3), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::deltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::deltaAngle(10, 350), -20.0f);
    EXPECT_FLOAT_EQ(Mathf::deltaAngle(0, 540), 180.0f);
    EXPECT_EQ(Mathf::smoothStep(0, 10, 0), 0.0f);
    EXPECT_EQ(Mathf::smoothStep(0, 10, 0.5f), 5.0f);
    EXPECT_EQ(Mathf::smoothStep(0, 10, 2), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::smoothStep(0, 1, 0.25f), 0.15625f);
}

TEST(MathfTest, Approximately) {
    EXPECT_TRUE(Mathf::approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::approximately(1.0f, 1.0001f));
    // The tolerance grows with the values: 0.5 is tiny next to a million, yet 1e-30 still differs
    // from 0.
    EXPECT_TRUE(Mathf::approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::approximately(0.0f, 1e-30f));
}

}  // namespace
}  // namespace engine
