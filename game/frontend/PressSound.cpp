/*
 * Plays one shared voice for every button click, created on the first press and reused while it
 * stays valid.
 */
#include "game/frontend/PressSound.h"

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/data/AssetCache.h"
#include "engine/ui/Button.h"

namespace {

constexpr const char* kClip = "audio/sfx/Press";
constexpr float kVolume = 0.6f;
engine::AudioVoiceId voice;
int presses = 0;

}  // namespace

void PressSound::install() { engine::Button::anyClick = &PressSound::play; }

int PressSound::count() { return presses; }

void PressSound::play() {
    // Counted before the clip is loaded, so silent presses count too.
    ++presses;
    auto& audio = engine::AudioEngine::instance();
    if (!audio.isValid(voice)) {
        std::string error;
        auto clip = engine::AssetCache::instance().load<engine::AudioClip>(kClip, error);
        // Without the clip (a trimmed content folder) presses stay silent.
        if (!clip) return;
        voice = audio.createVoice();
        audio.setClip(voice, clip);
        audio.setVolume(voice, kVolume);
    }
    // A quick second press cuts off the pop still playing instead of layering over it.
    audio.stop(voice);
    audio.play(voice);
}
