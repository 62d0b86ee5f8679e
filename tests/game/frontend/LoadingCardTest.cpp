#include <gtest/gtest.h>

#include "game/frontend/LoadingCard.h"

namespace {

struct DotCase {
    float seconds;
    int index;
    float alpha;
};

// Three dots over 1.2 s: each is lit for its own 0.4 s, brightest in the middle of it.
TEST(LoadingCard, TheLitDotTravelsAlongTheRow) {
    const DotCase cases[] = {
        {0.2f, 0, 1.0f}, {0.2f, 1, 0.3f}, {0.2f, 2, 0.3f},  // first dot at its peak
        {0.6f, 1, 1.0f}, {0.6f, 0, 0.3f},                   // second
        {1.0f, 2, 1.0f}, {1.0f, 1, 0.3f},                   // third
        {1.4f, 0, 1.0f},                                    // and round again
        {0.0f, 0, 0.3f},                                    // a slot starts dim
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, dot " << c.index);
        EXPECT_NEAR(LoadingCard::dotAlpha(c.seconds, c.index, 3, 1.2f, 0.3f), c.alpha, 1e-3f);
    }
}

TEST(LoadingCard, NoDotsOrNoPeriodLeavesThemLit) {
    EXPECT_FLOAT_EQ(LoadingCard::dotAlpha(0.5f, 0, 0, 1.2f, 0.3f), 1);
    EXPECT_FLOAT_EQ(LoadingCard::dotAlpha(0.5f, 0, 3, 0, 0.3f), 1);
}

}  // namespace
