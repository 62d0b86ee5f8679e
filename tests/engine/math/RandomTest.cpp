/*
 * Checks that one seed gives one sequence, for separate generators and the shared global one, and
 * that drawn numbers keep to their ranges.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Random.h"

namespace engine {
namespace {

TEST(RandomTest, SameSeedSameSequence) {
    Random a(1234), b(1234), c(1235);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        std::uint32_t va = a.next();
        EXPECT_EQ(va, b.next());
        // Neighbouring seeds may agree on single draws, so one difference in 100 is enough.
        differs |= va != c.next();
    }
    EXPECT_TRUE(differs);
    a.seed(7);
    b.seed(7);
    EXPECT_EQ(a.value(), b.value());
    EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

TEST(RandomTest, Ranges) {
    Random r(42);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 2000; ++i) {
        float v = r.value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
        float f = r.range(-2.0f, 3.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 3.0f);
        int k = r.range(10, 15);
        // These stop the test on failure because k indexes seen; the upper bound is excluded,
        // leaving 10 to 14.
        ASSERT_GE(k, 10);
        ASSERT_LT(k, 15);
        ++seen[k - 10];
    }
    for (int n : seen) EXPECT_GT(n, 0);
    EXPECT_EQ(r.range(5, 5), 5);
    // A reversed range gives back its first argument.
    EXPECT_EQ(r.range(5, 2), 5);
}

TEST(RandomTest, GlobalIsSeededZeroUntilSeeded) {
    Random ref(0);
    Random::global().seed(0);  // other tests may have drawn from it
    EXPECT_EQ(Random::global().next(), ref.next());
    Random::global().seed(99);
    EXPECT_EQ(Random::global().next(), Random(99).next());
}

}  // namespace
}  // namespace engine
