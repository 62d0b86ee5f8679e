#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The frame loop with a scene's main music playing (silent device): the game moves by what the
// music moved, divided by its pitch, stalls included, never more than the cap in one frame.
class MusicClockTest : public EngineFixture {
protected:
    AudioSource* music(bool main) {
        SceneObject* o = SceneObject::create("Music");
        AudioSource* s = o->addComponent<AudioSource>();
        s->playOnAwake = false;
        s->setClip(AudioClip::fromSamples(std::vector<float>(1000 * 20, 0.0f), 1, 1000, "song"));
        s->setPitch(1.25f);
        s->setMainMusic(main);
        return s;
    }
};

TEST_F(MusicClockTest, TheGameKeepsStepWithTheMusicThroughAStall) {
    AudioSource* s = music(true);
    frame();
    s->play();
    double gameAtStart = Time::unscaledTimeAsDouble();
    const std::vector<double> walls = {1.0 / 60, 0.4, 1.0 / 60, 1.0 / 60, 1.0 / 60};
    for (std::size_t i = 0; i < walls.size(); ++i) {
        frame(walls[i]);
        // The first frame after the start has no music advance yet: it runs on the wall.
        EXPECT_EQ(Time::musicLocked(), i > 0);
        EXPECT_LE(Time::unscaledDeltaTime(), Time::kMaxFrameDuration + 1e-6f);
    }
    // The game moved as far as the music played (per unit of pitch): nothing of the stall is
    // lost once its excess is paid back.
    double game = Time::unscaledTimeAsDouble() - gameAtStart;
    double played = double(s->time()) / 1.25;
    EXPECT_NEAR(game, played, 1e-4);
    EXPECT_NEAR(Time::catchUpSeconds(), 0.0, 1e-9);
}

TEST_F(MusicClockTest, PlainMusicLeavesTheWallClockAsItWas) {
    AudioSource* s = music(false);
    frame();
    s->play();
    frame(0.4);
    EXPECT_FALSE(Time::musicLocked());
    frame(1.0 / 60);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60, 1e-6);  // the stall's excess is dropped
}

}  // namespace
