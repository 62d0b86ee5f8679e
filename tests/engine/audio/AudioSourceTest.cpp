/*
 * Checks how an audio source keeps its play state and clip time through play, stop, pause,
 * seeking, pitch, looping and being switched off. Each test builds a silent clip on a fresh scene
 * object, steps the fixture's frames by a stretch of wall time, then compares the time with a
 * hand-worked value. Times that have advanced are compared within 1e-4 because they add up over
 * many frames.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
std::shared_ptr<AudioClip> quietClip(double seconds) {
    // At 1000 mono samples a second, a 1.5 second clip is 1500 zero samples; rounding keeps a
    // fractional length from losing a sample.
    constexpr int kRate = 1000;
    return AudioClip::fromSamples(std::vector<float>(std::size_t(std::llround(seconds * kRate))), 1, kRate,
                                  "quiet");
}

class AudioSourceTest : public EngineFixture {
protected:
    AudioSource* makeSource(double clipSeconds, bool playOnAwake = false) {
        object = SceneObject::create("Music");
        // The object stays inactive until playOnAwake and the clip are set, so switching it on
        // below is the moment the source first comes on, with both in place.
        object->setActive(false);
        auto* s = object->addComponent<AudioSource>();
        s->playOnAwake = playOnAwake;
        s->setClip(quietClip(clipSeconds));
        object->setActive(true);
        return s;
    }
    // Sixty frames a second of wall time.
    void seconds(double s) { frames(int(std::lround(s * 60))); }
    // Holds only the latest object: each makeSource call overwrites it, so a test needing an
    // earlier one must save the pointer first.
    SceneObject* object = nullptr;
};
}  // namespace

TEST_F(AudioSourceTest, PlayStartsFromTheCurrentTimeAndASeekWhileStoppedMovesTheStart) {
    AudioSource* s = makeSource(4);
    s->setTime(1.5f);
    EXPECT_FALSE(s->isPlaying());
    seconds(1);
    EXPECT_FLOAT_EQ(s->time(), 1.5f) << "a stopped source stands still";
    s->play();
    seconds(0.5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 2.0f, 1e-4f);
}

TEST_F(AudioSourceTest, StopAndTheEndOfAClipThatDoesNotLoopPutTimeBackToZero) {
    struct Case {
        const char* name;
        bool loop;
        std::function<void(AudioSource&)> then;
        bool playing;
        float time;
    };
    const Case cases[] = {
        {"stop", false, [](AudioSource& s) { s.stop(); }, false, 0},
        {"the clip runs out", false, [](AudioSource&) {}, false, 0},
        {"a looping clip wraps", true, [](AudioSource&) {}, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* s = makeSource(1);
        s->setLoop(c.loop);
        s->setTime(0.5f);
        s->play();
        // From 0.5, one second reaches 1.5, past the end of the 1 second clip: looping wraps that
        // to 0.5, otherwise time returns to 0.
        seconds(1);
        c.then(*s);
        EXPECT_EQ(s->isPlaying(), c.playing);
        EXPECT_NEAR(s->time(), c.time, 1e-4f);
        destroy(object);
        frame();
    }
}

TEST_F(AudioSourceTest, APausedSourceIsNotPlayingAndKeepsItsTime) {
    AudioSource* s = makeSource(4);
    s->play();
    seconds(1);
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    seconds(1);
    EXPECT_NEAR(s->time(), 1.0f, 1e-4f);
    s->play();
    seconds(0.5);
    EXPECT_NEAR(s->time(), 1.5f, 1e-4f) << "play goes on from the paused time";
}

TEST_F(AudioSourceTest, PitchSetsTheSpeedAndTheTimeScaleLeavesAudioAlone) {
    struct Case {
        float pitch, timeScale;
        float after;  // clip seconds after one second of wall time
    };
    // Only pitch counts: pitch 1.5 at time scale 3 gives 1.5 clip seconds, not 4.5, and time scale
    // 0 still advances by 1.
    const Case cases[] = {{1, 1, 1}, {0.5f, 1, 0.5f}, {2, 1, 2}, {1, 0, 1}, {1, 0.25f, 1}, {1.5f, 3, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", time scale " << c.timeScale);
        AudioSource* s = makeSource(10);
        s->setPitch(c.pitch);
        Time::setTimeScale(c.timeScale);
        s->play();
        seconds(1);
        EXPECT_NEAR(s->time(), c.after, 1e-4f);
        // The scale is global, so it must be put back before the next case or test.
        Time::setTimeScale(1);
        destroy(object);
        frame();
    }
}

TEST_F(AudioSourceTest, SwitchedOffItFallsSilentAndGoesOnWhenSwitchedBackOn) {
    AudioSource* s = makeSource(10);
    s->play();
    seconds(1);
    object->setActive(false);
    EXPECT_FALSE(s->isPlaying());
    // This second off adds nothing, so time resumes from 1.0 rather than 2.0.
    seconds(1);
    object->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 1.0f, 1e-4f);

    object->setActive(false);
    s->stop();
    object->setActive(true);
    EXPECT_FALSE(s->isPlaying()) << "stopped while off, it stays stopped";
    EXPECT_EQ(s->time(), 0.0f);

    s->play();
    s->setEnabled(false);
    s->setClip(quietClip(3));
    s->setEnabled(true);
    EXPECT_FALSE(s->isPlaying()) << "a new clip starts stopped";
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenTheSourceComesOn) {
    AudioSource* on = makeSource(2, true);
    EXPECT_TRUE(on->isPlaying());
    SceneObject* first = object;
    AudioSource* off = makeSource(2, false);
    EXPECT_FALSE(off->isPlaying());
    EXPECT_NE(first, object);
}
