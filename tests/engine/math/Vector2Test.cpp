/*
 * Checks that linear interpolation holds t within 0 to 1, while the unclamped form runs on past
 * the end.
 */
#include <gtest/gtest.h>

#include "engine/math/Vector2.h"

namespace engine {
namespace {

TEST(Vector2Test, LerpClampsT) {
    EXPECT_EQ(Vector2::lerp({0, 0}, {2, 4}, 0.5f), Vector2(1, 2));
    EXPECT_EQ(Vector2::lerp({0, 0}, {2, 4}, 3.0f), Vector2(2, 4));
    EXPECT_EQ(Vector2::lerp({0, 0}, {2, 4}, -1.0f), Vector2(0, 0));
    EXPECT_EQ(Vector2::lerpUnclamped({0, 0}, {2, 4}, 2.0f), Vector2(4, 8));
}

}  // namespace
}  // namespace engine
