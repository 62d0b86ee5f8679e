#include <gtest/gtest.h>

#include "tools/levelbuilder/TrackPath.h"

namespace {

using XZ = TrackPath::XZ;

TrackPath make(std::vector<double> turns, std::vector<TrackPath::Teleport> teleports = {}, double end = 10) {
    std::string error;
    auto p = TrackPath::make(10, 2, std::move(turns), std::move(teleports), end, error);
    EXPECT_TRUE(p) << error;
    return p ? *p : TrackPath{};
}

TEST(TrackPath, RunsAlongXFromTheStartThenAlternates) {
    // Speed 10, the music starts 2 units along: music time t is distance 2 + 10 t.
    const TrackPath p = make({1, 2, 2.5});
    struct Case {
        double time;
        XZ position;
        XZ heading;
    } cases[] = {
        {-0.2, {0, 0}, {1, 0}},                           // the cube's start
        {0.5, {7, 0}, {1, 0}},   {1.0, {12, 0}, {0, 1}},  // a turn point belongs to the leg it begins
        {1.5, {12, 5}, {0, 1}},  {2.25, {14.5, 10}, {1, 0}},
        {3.0, {17, 15}, {0, 1}},  // after the last turn: heading +Z for good
    };
    for (const Case& c : cases) {
        const TrackPath::Point pt = p.at(c.time);
        EXPECT_NEAR(pt.position.x, c.position.x, 1e-9) << "t=" << c.time;
        EXPECT_NEAR(pt.position.z, c.position.z, 1e-9) << "t=" << c.time;
        EXPECT_EQ(pt.heading, c.heading) << "t=" << c.time;
    }
    EXPECT_EQ(p.legs().back().turnsBefore, 3);
}

TEST(TrackPath, TeleportKeepsTheHeadingAndShiftsTheRestOfTheRun) {
    const TrackPath p = make({1, 3}, {{2, {4, 0}}});
    ASSERT_EQ(p.legs().size(), 4u);
    EXPECT_EQ(p.legs()[2].startKind, TrackPath::LegStart::Teleport);
    EXPECT_EQ(p.legs()[2].heading, (XZ{0, 1}));
    // Without the jump the cube would be at (12, 15) at 2.5 s.
    const TrackPath::Point at = p.at(2.5);
    EXPECT_NEAR(at.position.x, 16, 1e-9);
    EXPECT_NEAR(at.position.z, 15, 1e-9);
    // The turn after the teleport still alternates from the heading before it.
    EXPECT_EQ(p.at(3.5).heading, (XZ{1, 0}));
}

TEST(TrackPath, RefusesTimesThatCannotBeRun) {
    struct Case {
        const char* what;
        std::vector<double> turns;
        std::vector<TrackPath::Teleport> teleports;
    } cases[] = {
        {"falling turn times", {2, 1}, {}},
        {"two turns at once", {1, 1}, {}},
        {"a turn before the cube leaves its start", {-0.5}, {}},
        {"a turn after the end", {1, 12}, {}},
        {"a turn and a teleport together", {1, 2}, {{2, {3, 0}}}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(TrackPath::make(10, 2, c.turns, c.teleports, 10, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(TrackPathRect, TouchingIsNotOverlapping) {
    const TrackPath::Rect a{0, 0, 1, 1};
    EXPECT_FALSE(a.overlaps({1, 0, 2, 1}));
    EXPECT_TRUE(a.overlaps({1, 0, 2, 1}, 0.01));
    EXPECT_TRUE(a.overlaps({0.5, 0.5, 3, 3}));
    EXPECT_FALSE(a.overlaps({0, 1.5, 1, 2}, 0.25));
}

}  // namespace
