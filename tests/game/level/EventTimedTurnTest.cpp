#include <gtest/gtest.h>

#include "LineFixture.h"
#include "engine/input/Input.h"

namespace {

class EventTimedTurn : public LineFixture {
protected:
    void SetUp() override {
        LineFixture::SetUp();
        ground(-50, 50, -50, 50);
        makeCube();
        startRun();
        frames(10);  // heading +X, on the ground
    }
};

// A tap the platform stamped half a frame ago turns where the cube was then; the rest of the
// frame runs on the new heading. A tap with no time (a script's) turns where the frame ends.
TEST_F(EventTimedTurn, TurnLandsWhereTheCubeWasAtTheTap) {
    struct Case {
        double ago;  // seconds before the poll; < 0: no time given
        float cornerX;
    };
    const double now = 50.0;
    for (Case c : {Case{-1, kSpeed * float(kFrame)}, Case{kFrame / 2, kSpeed * float(kFrame) / 2},
                   Case{0, kSpeed * float(kFrame)}, Case{kFrame * 3, 0}}) {
        SetUp();
        const engine::Vector3 before = cubePos();
        ASSERT_FLOAT_EQ(heading().x, 1);
        engine::Input::pressMouse(0, {}, c.ago < 0 ? 0 : now - c.ago);
        engine::Input::setEventClock(now);
        frame(kFrame);
        engine::Input::releaseMouse(0, {});
        EXPECT_NEAR(heading().z, 1, 1e-5) << c.ago;
        // Older than the frame: the turn is placed at the frame's start, never further back.
        EXPECT_NEAR(cubePos().x - before.x, c.cornerX, 1e-4) << c.ago;
        EXPECT_NEAR(cubePos().z - before.z, kSpeed * float(kFrame) - c.cornerX, 1e-4) << c.ago;
        TearDown();
    }
    SetUp();
}

}  // namespace
