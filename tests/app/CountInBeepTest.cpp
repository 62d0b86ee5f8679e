/*
 * Follows a resume count-in from lost focus to the running game, in 40 steps of 0.1 s, and checks
 * that it beeps three times in all and not at all while paused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/lib/CountInBeep.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/ResumeCountIn.h"

namespace {

TEST(CountInBeep, beepsOnceOnEachNumberWhileTheMusicStandsStill) {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    auto clip = engine::AudioClip::fromSamples(std::vector<float>(4410, 0.0f), 1, 44100, "beep");
    CountInBeep beep(clip);
    engine::ResumeCountIn countIn;
    countIn.focusLost();
    audio.setSuspended(true);
    beep.follow(countIn);
    EXPECT_EQ(beep.beeps(), 0) << "paused: no number, no beep";
    countIn.focusGained();
    for (int step = 0; step < 40; ++step) {
        beep.follow(countIn);
        countIn.advance(0.1);
    }
    // The loop follows before it advances, so the state after the last step is only seen here.
    beep.follow(countIn);
    EXPECT_TRUE(countIn.runsGame());
    EXPECT_EQ(beep.beeps(), 3);
    // Undone because the audio engine is a shared instance that later tests in this process would
    // find suspended.
    audio.setSuspended(false);
}

}  // namespace
