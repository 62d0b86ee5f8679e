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
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        Engine::instance().reset();
        SetUp();
        Time::setTimeScale(c.scale);
        frames(c.frames);
        EXPECT_EQ(probe->fixedSteps, c.steps);
        for (float d : probe->fixedDeltas) EXPECT_FLOAT_EQ(d, Time::fixedDeltaTime());
        for (float d : probe->updateDeltas) EXPECT_FLOAT_EQ(d, c.scale / 60.0f);
    }
}

TEST_F(TimeTest, ALongFrameRunsOnlyTheStepsItsCappedTimeHolds) {
    frame(10.0);
    EXPECT_EQ(probe->fixedSteps, 16) << "a third of a second holds sixteen whole steps";
    EXPECT_FALSE(Time::inFixedStep());
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3) << "outside fixedUpdate deltaTime is the frame's again";
}
