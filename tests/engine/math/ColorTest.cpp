/*
 * Checks that lerp holds t to 0..1 while lerpUnclamped runs on, alpha included: clear to red at t
 * = 2 gives red 2 and alpha 2.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"

namespace engine {
namespace {

TEST(ColorTest, LerpClampsT) {
    EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 2.0f), Color::white());
    EXPECT_EQ(Color::lerp(Color::black(), Color::white(), -1.0f), Color::black());
    EXPECT_EQ(Color::lerpUnclamped(Color::clear(), Color::red(), 2.0f), Color(2, 0, 0, 2));
}

}  // namespace
}  // namespace engine
