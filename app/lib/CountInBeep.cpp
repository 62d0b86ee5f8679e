/*
 * Keeps one audio voice for the object's lifetime and restarts it each time the count-in moves to
 * a new number. The clip comes from the constructor or is loaded at the first beep. follow can be
 * called as often as the loop likes, since shown_ remembers the number already beeped.
 */
#include "app/lib/CountInBeep.h"

#include <string>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/data/AssetCache.h"
#include "engine/log/Log.h"
#include "engine/ui/ResumeCountIn.h"

CountInBeep::CountInBeep(std::shared_ptr<engine::AudioClip> clip) {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    voice_ = audio.createVoice();
    audio.setPlaysWhileSuspended(voice_, true);
    if (clip) {
        audio.setClip(voice_, std::move(clip));
        loaded_ = true;
    }
}

CountInBeep::~CountInBeep() { engine::AudioEngine::instance().destroyVoice(voice_); }

void CountInBeep::follow(const engine::ResumeCountIn& countIn) {
    const int n = countIn.number();
    if (n == shown_) return;
    // Zero is remembered too, though it is silent. Numbers 3, 3, 2, 1, 0 give three beeps, and
    // after the 0 a new count-in starting at 3 beeps again.
    shown_ = n;
    if (n == 0) return;
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    if (!loaded_) {
        // Set before the load, so a missing clip is looked up and warned about once, not on every
        // number.
        loaded_ = true;
        std::string error;
        if (auto clip = engine::AssetCache::instance().load<engine::AudioClip>(kClip, error))
            audio.setClip(voice_, std::move(clip));
        else
            engine::Log::warning("Count-in: " + error + "; the count-in is silent");
    }
    // Each beep from its start: the device plays it while the engine's clocks stand still.
    audio.stop(voice_);
    audio.play(voice_);
    // Counts the starts asked for, including those made after the clip failed to load.
    ++beeps_;
}
