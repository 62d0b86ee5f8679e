/*
 * Pins down the marker names CubeTriggers knows: their order in dispatchOrder, the exact match
 * made by isMarker, and the read-only view of a constant through the static registry.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/StaticRegistry.h"
#include "game/level/CubeTriggers.h"

TEST(CubeTriggers, CodesInDispatchOrder) {
    const std::string_view expected[] = {"CM00",  "CS00",  "MS00",  "ANM00", "FOG00", "ACT00",
                                         "JMP00", "TRN00", "LNH00", "TLP00", "FLN00"};
    // Must stop on a size mismatch, or the loop could index past the end of dispatchOrder.
    ASSERT_EQ(CubeTriggers::dispatchOrder.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(CubeTriggers::dispatchOrder[i], expected[i]);
}

TEST(CubeTriggers, OnlyTheWholeNameInItsOwnCaseIsAMarker) {
    struct Case {
        const char* name;
        bool marker;
    };
    // The near misses cover outer spaces, changed case, a character too few or too many, and a
    // numbered copy such as CM00(1).
    const Case cases[] = {{"CM00", true},     {"FLN00", true}, {"CM00 ", false}, {" CM00", false},
                          {"cm00", false},    {"Cm00", false}, {"CM0", false},   {"CM000", false},
                          {"CM00(1)", false}, {"", false},     {"line", false}};
    for (const Case& c : cases) EXPECT_EQ(CubeTriggers::isMarker(c.name), c.marker) << "'" << c.name << "'";
}

TEST(CubeTriggers, ReadableFromTheSimulator) {
    const auto* f = engine::StaticRegistry::findField("CubeTriggers.TELEPORT_TRIGGER");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get(), "TLP00");
    EXPECT_EQ(f->set, nullptr) << "constants are read-only";
}
