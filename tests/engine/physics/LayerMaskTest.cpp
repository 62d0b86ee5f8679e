/*
 * Checks a set of layers held as 32 bits: building it from layer numbers, changing and combining
 * it, and asking whether a layer is in it. Numbers outside 0 to 31 are never members and add
 * nothing.
 */
#include <gtest/gtest.h>

#include "engine/physics/LayerMask.h"

namespace engine {
namespace {

TEST(LayerMask, ContainsExactlyTheLayersItWasBuiltFrom) {
    struct Case {
        const char* name;
        LayerMask mask;
        int layer;
        bool contains;
    };
    // The last two rows ask a full mask about -1 and 32; shifting a 32-bit value by such amounts
    // is undefined in C++, so the number has to be checked before any shift.
    const Case cases[] = {
        {"single layer", LayerMask::layer(8), 8, true},
        {"neighbour of a single layer", LayerMask::layer(8), 9, false},
        {"lowest layer", LayerMask::layer(0), 0, true},
        {"highest layer", LayerMask::layer(31), 31, true},
        {"list", LayerMask::layers({0, 8, 31}), 8, true},
        {"not in list", LayerMask::layers({0, 8, 31}), 7, false},
        {"all", LayerMask::all(), 17, true},
        {"none", LayerMask::none(), 0, false},
        {"default is none", LayerMask{}, 0, false},
        {"removed", LayerMask::all().without(3), 3, false},
        {"added", LayerMask::none().with(3), 3, true},
        {"inverted", ~LayerMask::layer(5), 5, false},
        {"layer below range is never inside", LayerMask::all(), -1, false},
        {"layer above range is never inside", LayerMask::all(), 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mask.contains(c.layer), c.contains);
    }
}

TEST(LayerMask, OutOfRangeLayersAddNothing) {
    EXPECT_TRUE(LayerMask::layer(-1).empty());
    EXPECT_TRUE(LayerMask::layer(32).empty());
    // The bad numbers are skipped and the good one in the same list still counts.
    EXPECT_EQ(LayerMask::layers({4, 99, -3}), LayerMask::layer(4));
    EXPECT_EQ(LayerMask::none().with(40), LayerMask::none());
}

TEST(LayerMask, BitsMatchLayerNumbers) {
    EXPECT_EQ(LayerMask::layer(0).bits, 1u);
    EXPECT_EQ(LayerMask::layer(8).bits, 256u);
    // The highest layer uses the top bit, which needs an unsigned type.
    EXPECT_EQ(LayerMask::layer(31).bits, 0x80000000u);
    // Layers 1 and 2 are the bits 2 and 4, together 6.
    EXPECT_EQ((LayerMask::layer(1) | LayerMask::layer(2)).bits, 6u);
    EXPECT_EQ((LayerMask::layers({1, 2}) & LayerMask::layers({2, 3})), LayerMask::layer(2));
}

}  // namespace
}  // namespace engine
