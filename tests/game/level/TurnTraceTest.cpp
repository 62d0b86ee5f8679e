#include <gtest/gtest.h>

#include <vector>

#include "LineFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/replay/ReplayFeed.h"
#include "game/replay/TurnTrace.h"

namespace {

class TurnTraceTest : public LineFixture {
protected:
    void SetUp() override {
        LineFixture::SetUp();
        ground(-200, 200, -200, 200);
        makeLevel();
        TurnTrace::setSink([this](const TurnTrace::Turn& t) { turns.push_back(t); });
    }
    void TearDown() override {
        TurnTrace::setSink(nullptr);
        ReplayFeed::stop();
        engine::Time::setTimeScale(1);
        LineFixture::TearDown();
    }
    void play(float pitch) {
        engine::Time::setTimeScale(pitch);
        gm->musicSource->setPitch(pitch);
        startRun();
        gm->PlayLevelMusic(0);
    }
    std::vector<TurnTrace::Turn> turns;
};

class ReplayedTurnTrace : public TurnTraceTest, public ::testing::WithParamInterface<float> {};

// A watched run's taps turn the cube at their own clip seconds, each told with how long before
// the frame's moment it fell; at any pitch the clip seconds and the real seconds agree.
TEST_P(ReplayedTurnTrace, AReplayedTapIsToldAtItsClipSecond) {
    const float pitch = GetParam();
    Replay r;
    r.taps = {0.5, 0.8};
    ReplayFeed::begin(r);
    play(pitch);
    frames(90);
    ASSERT_EQ(turns.size(), 2u);
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const TurnTrace::Turn& t = turns[i];
        EXPECT_TRUE(t.replayed);
        EXPECT_TRUE(t.onMusic);
        EXPECT_NEAR(t.music, r.taps[i], 1e-4);
        EXPECT_NEAR(t.pitch, pitch, 1e-6);
        EXPECT_GE(t.ago, 0);
        EXPECT_LE(t.ago, kFrame + 1e-9);
        EXPECT_NEAR(t.musicNow - t.music, t.ago * pitch, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Pitches, ReplayedTurnTrace, ::testing::Values(1.0f, 1.25f));

// A player's tap stamped by the platform is told as far back as it turned the cube; one before
// the music starts has no clip second.
TEST_F(TurnTraceTest, APlayersTapIsToldWhereItTurned) {
    startRun();
    frames(5);
    tapNextFrame();
    frame(kFrame);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_FALSE(turns[0].onMusic);
    EXPECT_FALSE(turns[0].replayed);

    gm->PlayLevelMusic(0);
    frames(30);
    const double now = 80.0;
    engine::Input::pressMouse(0, {}, now - kFrame / 2);
    engine::Input::setEventClock(now);
    frame(kFrame);
    engine::Input::releaseMouse(0, {});
    ASSERT_EQ(turns.size(), 2u);
    const TurnTrace::Turn& t = turns[1];
    EXPECT_TRUE(t.onMusic);
    EXPECT_FALSE(t.replayed);
    EXPECT_NEAR(t.ago, kFrame / 2, 1e-6);
    EXPECT_NEAR(t.musicNow - t.music, kFrame / 2, 1e-6);
    EXPECT_NEAR(t.musicNow, gm->musicSource->time(), 1e-4) << "where the music is when the next frame begins";
}

}  // namespace
