#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/audio/PlaybackClock.h"

using namespace engine;

namespace {

// A sound device as the clock meets it: the position it reports moves only when the mixer runs
// (every `mixPeriod` of wall time), trails what is heard by `latency`, and may run a little fast
// or slow against our frame timer (`rate`).
struct SteppingDevice {
    double start = 0.0;
    double pitch = 1.0;
    double rate = 1.0;
    double latency = 0.0;
    double mixPeriod = 0.023;
    double loopLength = 0.0;  // 0: no loop

    double heardAt(double wall) const { return wrap(start + pitch * rate * std::max(wall - latency, 0.0)); }
    double reportedAt(double wall) const {
        double lastMix = std::floor(wall / mixPeriod) * mixPeriod;
        return wrap(start + pitch * rate * (lastMix - latency));
    }
    double wrap(double t) const { return loopLength > 0.0 && t >= 0.0 ? std::fmod(t, loopLength) : t; }
};

struct FollowCase {
    const char* name;
    SteppingDevice device;
    bool unevenFrames;
};

// From one clip time to another the short way round a loop: a wrap is a small step forward.
double forward(double from, double to, double loopLength) {
    double d = to - from;
    if (loopLength > 0.0) d -= loopLength * std::round(d / loopLength);
    return d;
}

class PlaybackClockFollows : public ::testing::TestWithParam<FollowCase> {};

TEST_P(PlaybackClockFollows, aSteppingDeviceWithinTwoMillisecondsNeverBackward) {
    const FollowCase& c = GetParam();
    const SteppingDevice& device = c.device;
    PlaybackClock clock;
    clock.setLoop(device.loopLength, device.loopLength > 0.0);
    clock.reset(device.start);

    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> frameTime(0.010, 0.025);
    const double settled = 3.0;
    const double clipLeft = 120.0 - device.start;
    double wall = 0.0;
    double previous = clock.time();
    double worst = 0.0;
    int frames = 0;
    int notForward = 0;
    while (wall + 0.1 < clipLeft / (device.pitch * device.rate)) {
        double dt = c.unevenFrames ? frameTime(rng) : 1.0 / 60.0;
        wall += dt;
        clock.advance(dt, device.pitch, device.reportedAt(wall));
        ++frames;

        double now = clock.time();
        if (!(forward(previous, now, device.loopLength) > 0.0)) ++notForward;
        previous = now;
        if (wall > settled)
            worst = std::max(worst, std::abs(forward(device.heardAt(wall), now, device.loopLength)));
    }
    EXPECT_GT(frames, 3000);
    EXPECT_EQ(notForward, 0);
    EXPECT_LT(worst, 0.002) << "worst error " << worst * 1e3 << " ms";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PlaybackClockFollows,
    ::testing::Values(FollowCase{"steady60fps", {}, false}, FollowCase{"unevenFrames", {}, true},
                      FollowCase{"fastPitch", {.pitch = 1.5}, false},
                      FollowCase{"slowPitch", {.pitch = 0.5}, true},
                      FollowCase{"deviceRunsFast", {.rate = 1.0002}, false},
                      FollowCase{"deviceRunsSlow", {.rate = 0.9998}, false},
                      // Starts ahead of what is heard and has to hold back without stepping back.
                      FollowCase{"bufferLatency", {.latency = 0.040}, false},
                      FollowCase{"shortMixPeriod", {.mixPeriod = 0.005}, true},
                      FollowCase{"longMixPeriod", {.mixPeriod = 0.046}, false},
                      FollowCase{"seekedToTheMiddle", {.start = 60.0}, false},
                      FollowCase{"looping", {.loopLength = 7.5}, false},
                      FollowCase{"loopingUnevenFast", {.pitch = 1.25, .loopLength = 3.0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlaybackClock, resetPutsTheClockWhereItIsTold) {
    PlaybackClock clock;
    for (int i = 0; i < 30; ++i) clock.advance(1.0 / 60, 1.0, i / 60.0);
    clock.reset(42.25);
    EXPECT_EQ(clock.time(), 42.25);
}

TEST(PlaybackClock, jumpsForwardWhenFarBehindTheDevice) {
    PlaybackClock clock;
    clock.reset(0.0);
    clock.advance(1.0 / 60, 1.0, 0.5);
    EXPECT_DOUBLE_EQ(clock.time(), 0.5);
}

TEST(PlaybackClock, easesASmallLagInsteadOfJumping) {
    PlaybackClock clock;
    clock.reset(0.0);
    const double ahead = 0.020;  // the device is this far ahead of our start, within the snap
    double wall = 0.0;
    wall += 1.0 / 60;
    clock.advance(1.0 / 60, 1.0, wall + ahead);
    EXPECT_GT(clock.time(), wall);
    EXPECT_LT(clock.time(), wall + ahead);
    for (int i = 0; i < 120; ++i) {
        wall += 1.0 / 60;
        clock.advance(1.0 / 60, 1.0, wall + ahead);
    }
    EXPECT_NEAR(clock.time(), wall + ahead, 1e-4);
}

TEST(PlaybackClock, keepsGoingWhenTheDeviceStallsOrFallsBack) {
    struct Case {
        const char* name;
        double (*reported)(double wall);
    };
    const Case cases[] = {
        {"stalls after a second", [](double wall) { return std::min(wall, 1.0); }},
        {"jumps back 100 ms", [](double wall) { return wall < 1.0 ? wall : wall - 0.1; }},
        {"reports nothing but 0", [](double) { return 0.0; }},
    };
    for (const Case& c : cases) {
        PlaybackClock clock;
        clock.reset(0.0);
        double wall = 0.0;
        double previous = 0.0;
        for (int i = 0; i < 300; ++i) {
            wall += 1.0 / 60;
            clock.advance(1.0 / 60, 1.0, c.reported(wall));
            ASSERT_GT(clock.time(), previous) << c.name << " frame " << i;
            previous = clock.time();
        }
        // Held back, never stopped.
        EXPECT_LT(clock.time(), wall) << c.name;
    }
}

// Whether the mixer's position or a timed reading drives it, the clock wraps with the device.
TEST(PlaybackClock, wrapsWithALoopingDevice) {
    struct Case {
        const char* name;
        void (PlaybackClock::*read)(double dt, double pitch, double reading);
        int frames;
        double wrappedBelow;  // 0: not checked
    };
    const Case cases[] = {
        {"mixer position", &PlaybackClock::advance, 6, 0.1},
        {"timed reading", &PlaybackClock::follow, 12, 0.0},
    };
    for (const Case& c : cases) {
        PlaybackClock clock;
        clock.setLoop(2.0, true);
        clock.reset(1.95);
        double device = 1.95;
        for (int i = 0; i < c.frames; ++i) {
            device = std::fmod(device + 1.0 / 60, 2.0);
            (clock.*c.read)(1.0 / 60, 1.0, device);
        }
        EXPECT_NEAR(clock.time(), device, 1e-9) << c.name;
        if (c.wrappedBelow > 0.0) {
            EXPECT_LT(clock.time(), c.wrappedBelow) << c.name;
        }
    }
}

TEST(PlaybackClock, changingTheLoopCarriesOnFromTheSameTime) {
    PlaybackClock clock;
    clock.setLoop(1.0, true);
    clock.reset(0.9);
    for (int i = 0; i < 12; ++i) clock.advance(1.0 / 60, 1.0, std::fmod(0.9 + (i + 1) / 60.0, 1.0));
    double wrapped = clock.time();
    ASSERT_LT(wrapped, 0.2);
    clock.setLoop(1.0, false);
    EXPECT_DOUBLE_EQ(clock.time(), wrapped);
}

TEST(PlaybackClock, standsStillWithoutFrameTime) {
    PlaybackClock clock;
    clock.reset(3.0);
    clock.advance(0.0, 1.0, 10.0);
    EXPECT_EQ(clock.time(), 3.0);
}

}  // namespace

namespace {

// A reading placed in time on the device's clock is neither stale nor stepped: the clock follows
// it closely either way, jumps only when far behind, and never stands still or steps back.
TEST(PlaybackClock, followsATimedReadingEitherWay) {
    struct Case {
        const char* name;
        double offset;     // where the reading is against our own start, seconds
        double settledTo;  // how near it must be after a second
        bool jumps;        // caught up at the first frame
    };
    const Case cases[] = {
        {"ahead a little", 0.010, 1e-6, false},   {"far ahead", 0.200, 1e-9, true},
        {"behind a little", -0.010, 1e-6, false}, {"far behind", -0.200, 0.0, false},
        {"with us", 0.0, 1e-12, false},
    };
    for (const Case& c : cases) {
        PlaybackClock clock;
        clock.reset(1.0);
        double wall = 0.0;
        double previous = clock.time();
        for (int i = 0; i < 60; ++i) {
            wall += 1.0 / 60;
            clock.follow(1.0 / 60, 1.0, 1.0 + wall + c.offset);
            double step = clock.time() - previous;
            previous = clock.time();
            if (i == 0 && c.jumps) {
                EXPECT_NEAR(clock.time(), 1.0 + wall + c.offset, 1e-9) << c.name;
            } else if (i == 0 && c.offset > 0.0) {
                EXPECT_LT(clock.time(), 1.0 + wall + c.offset) << c.name;
            }
            ASSERT_GE(step, PlaybackClock::kMinAdvance / 60 - 1e-12) << c.name << " frame " << i;
        }
        double error = std::abs(clock.time() - (1.0 + wall + c.offset));
        if (c.settledTo > 0.0)
            EXPECT_LT(error, c.settledTo) << c.name;
        else
            EXPECT_LT(clock.time(), 1.0 + wall) << c.name << ": held back, not stepped back";
    }
}

}  // namespace
