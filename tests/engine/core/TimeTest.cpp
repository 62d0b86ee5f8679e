/*
 * Pins how wall time becomes game time: a frame's duration is held between zero and a cap of a
 * third of a second, then multiplied by the time scale, and fixed steps are cut from the scaled
 * result. A probe component records what deltaTime reads in update and in fixedUpdate. The last
 * test feeds the clock directly, without a world, to follow time owed after a stall.
 */
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Counts fixed steps and keeps what deltaTime read in each phase.
struct TimeProbe : Behaviour {
    int fixedSteps = 0;
    std::vector<float> fixedDeltas, updateDeltas;
    void fixedUpdate() override {
        ++fixedSteps;
        fixedDeltas.push_back(Time::deltaTime());
    }
    void update() override { updateDeltas.push_back(Time::deltaTime()); }
};

class TimeTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        probe = SceneObject::create("Probe")->addComponent<TimeProbe>();
        frame(0);  // its start, with no time passing
        // Clears what the starting frame recorded, so tests count from their own first frame.
        probe->fixedSteps = 0;
        probe->fixedDeltas.clear();
        probe->updateDeltas.clear();
    }
    TimeProbe* probe = nullptr;
};
}  // namespace

TEST_F(TimeTest, DeltaTimeIsTheCappedWallDurationTimesTheScale) {
    struct Case {
        double wall;
        float scale;
        float delta, unscaled;
    };
    // The cap comes before the scale: 5 s at scale 0.5 becomes 1/3 and then 1/6, while the
    // unscaled value stays 1/3. A negative duration counts as no time.
    const Case cases[] = {
        {1.0 / 60, 1, 1.0f / 60, 1.0f / 60},
        {1.0 / 60, 0.5f, 0.5f / 60, 1.0f / 60},
        {0.1, 2, 0.2f, 0.1f},
        {1.0, 1, 1.0f / 3, 1.0f / 3},
        {5.0, 0.5f, 0.5f / 3, 1.0f / 3},
        {0.5, 0, 0, 1.0f / 3},
        {-1.0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wall << " s at scale " << c.scale);
        Time::setTimeScale(c.scale);
        double before = Time::timeAsDouble();
        frame(c.wall);
        EXPECT_FLOAT_EQ(probe->updateDeltas.back(), c.delta);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), c.unscaled);
        EXPECT_NEAR(Time::timeAsDouble() - before, c.delta, 1e-6);
    }
}

TEST_F(TimeTest, FixedStepsFollowScaledTimeAndReadTheFixedStepAsDeltaTime) {
    struct Case {
        float scale;
        int frames;
        int steps;
    };
    // 60 frames a second.
    const Case cases[] = {{1, 60, 50}, {0.5f, 60, 25}, {2, 30, 50}, {0, 120, 0}};
    // One scaled second holds 50 steps, a step being 0.02 s: 60 frames at scale 1 or 30 at scale 2
    // both make that second.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        Engine::instance().reset();
        // The reset world no longer has the old probe, so SetUp makes another and zeroes its
        // counts.
        SetUp();
        Time::setTimeScale(c.scale);
        frames(c.frames);
        EXPECT_EQ(probe->fixedSteps, c.steps);
        for (float d : probe->fixedDeltas) EXPECT_FLOAT_EQ(d, Time::fixedDeltaTime());
        for (float d : probe->updateDeltas) EXPECT_FLOAT_EQ(d, c.scale / 60.0f);
    }
}

TEST_F(TimeTest, ALongFrameRunsOnlyTheStepsItsCappedTimeHolds) {
    // Capped to 1/3 s, the frame holds 16.67 steps of 0.02 s; the part step is not run.
    frame(10.0);
    EXPECT_EQ(probe->fixedSteps, 16) << "a third of a second holds sixteen whole steps";
    EXPECT_FALSE(Time::inFixedStep());
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3) << "outside fixedUpdate deltaTime is the frame's again";
}

// Music-locked frames owe what a stall took beyond the cap and pay it over the next frames, at
// most the cap each; wall frames drop it, as they always have.
TEST_F(TimeTest, AMusicLockedStallIsCaughtUpAndAWallStallIsCapped) {
    constexpr double cap = Time::kMaxFrameDuration;
    const struct {
        const char* name;
        bool locked;
        std::vector<double> in;
        std::vector<double> out;
    } cases[] = {
        {"wall: a 400 ms hitch loses its excess", false, {0.4, 0.02}, {cap, 0.02}},
        {"music: a 400 ms hitch is caught up next frame",
         true,
         {0.4, 0.02, 0.02},
         {cap, 0.02 + 0.4 - cap, 0.02}},
        {"music: a 1 s hitch over three frames", true, {1.0, 0.0, 0.0, 0.0}, {cap, cap, 1.0 - 2 * cap, 0.0}},
        {"music then wall: the owed time is still paid", true, {0.5, -1}, {cap, 0.5 - cap}},
        {"music time never runs backwards", true, {-0.1, 0.02}, {0.0, 0.02}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears time still owed, so one case cannot pay into the next.
        Time::reset();
        double total = 0, given = 0;
        for (std::size_t i = 0; i < c.in.size(); ++i) {
            // The check on i keeps the leading -0.1 of the last case a music frame.
            bool wall = c.in[i] < 0 && i > 0;  // -1 marks a wall frame of no time after music ones
            Time::beginFrame(wall ? 0.0 : c.in[i], c.locked && !wall);
            EXPECT_NEAR(Time::unscaledDeltaTime(), c.out[i], 1e-6) << "frame " << i;
            EXPECT_LE(Time::unscaledDeltaTime(), float(cap) + 1e-6f);
            // Negative inputs, marker included, add nothing to the time that has to be given back.
            total += std::max(0.0, c.in[i]);
            given += Time::unscaledDeltaTime();
        }
        // Held for music cases only, as a wall stall loses time: 0.42 s goes in and about 0.353 s
        // comes out.
        if (c.locked) {
            EXPECT_NEAR(given, total, 1e-5);
        }
    }
    Time::reset();
}
