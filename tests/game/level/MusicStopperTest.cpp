/*
 * Checks a component that plays an excerpt of a song over and over, from a start delay for a given
 * play time. The fixture puts an audio source with a silent 90 second clip on the same object and
 * returns the component. Tests then move the playback position or step frames and watch where the
 * source jumps. The end is tested on every fourth frame, which sets the tolerances used here.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/level/MusicStopper.h"
#include "support/EngineFixture.h"

namespace {

class MusicStopperTest : public EngineFixture {
protected:
    MusicStopper* excerpt(float startDelay, float playTime) {
        engine::SceneObject* o = engine::SceneObject::create("Card");
        o->setActive(false);
        source = o->addComponent<engine::AudioSource>();
        source->playOnAwake = false;
        // 9000 samples at 100 a second last 90 seconds, well beyond the excerpt's end at 30 + 10 =
        // 40, so the clip itself does not run out first.
        source->setClip(engine::AudioClip::fromSamples(std::vector<float>(90 * 100, 0.0f), 1, 100, "song"));
        auto* m = o->addComponent<MusicStopper>();
        m->startDelay = startDelay;
        m->playTime = playTime;
        o->setActive(true);
        return m;
    }
    engine::AudioSource* source = nullptr;
};

TEST_F(MusicStopperTest, TakesItsOwnSourceAndStartsAtTheDelay) {
    MusicStopper* m = excerpt(30, 10);
    EXPECT_EQ(m->source.get(), source);
    EXPECT_FALSE(m->isPlaying());
    m->PlayMusicFromStart();
    EXPECT_TRUE(m->isPlaying());
    EXPECT_NEAR(source->time(), 30, 1e-3f);
    m->Stop();
    EXPECT_FALSE(m->isPlaying());
}

TEST_F(MusicStopperTest, RestartsAtTheDelayWithinFourFramesOfPassingTheEnd) {
    MusicStopper* m = excerpt(30, 10);
    frame();
    m->PlayMusicFromStart();
    // -1 means the end has not been passed yet; from then on it counts frames until the jump back.
    int framesPast = -1;
    float highest = 0;
    // 720 frames are 12 seconds, enough for the 10 second excerpt and its restart.
    for (int i = 0; i < 60 * 12; ++i) {
        frame();
        const float t = source->time();
        if (t > highest) highest = t;
        if (framesPast >= 0) ++framesPast;
        if (framesPast < 0 && t >= 40) framesPast = 0;
        // The restart lands at 30, so a time below 31 after passing 40 can only be the jump back.
        if (framesPast >= 0 && t < 31) break;
    }
    ASSERT_GE(framesPast, 1) << "the excerpt came back to its start";
    EXPECT_LE(framesPast, 4);
    EXPECT_TRUE(m->isPlaying());
    EXPECT_LT(highest, 40 + 5.0f / 60) << "never plays more than a few frames past the end";
}

TEST_F(MusicStopperTest, ChecksOnEveryFourthFrameOnly) {
    // With a play time of 0 the end is reached at once, so a restart shows exactly on which frame
    // the check ran.
    MusicStopper* m = excerpt(0, 0);
    frame();  // frame 1: skipframes 1 -> 2
    m->PlayMusicFromStart();
    source->setTime(5);
    frame();  // 2 -> 3
    frame();  // 3 -> 4
    EXPECT_GT(source->time(), 4.9f) << "no check on frames 2 and 3";
    frame();  // 4: check, restart
    EXPECT_LT(source->time(), 0.1f);
    source->setTime(5);
    for (int i = 0; i < 3; ++i) frame();  // 5, 6, 7
    EXPECT_GT(source->time(), 4.9f);
    frame();  // 8
    EXPECT_LT(source->time(), 0.1f);
}

TEST_F(MusicStopperTest, AStoppedExcerptStaysStopped) {
    MusicStopper* m = excerpt(30, 10);
    m->PlayMusicFromStart();
    // 45 is past the end at 40. The 12 frames below cover three checks, and none of them may start
    // the music again.
    source->setTime(45);
    m->Stop();
    frames(12);
    EXPECT_FALSE(m->isPlaying());
}

}  // namespace
