/*
 * Keeps the two volumes and the mute flag in the preference store and derives both the mixer gains
 * and the page's texts from it. A press writes the store first, then calls apply() for the sound
 * and refresh() for the texts. Both read the stored values back, so writing later would leave them
 * showing the old choice.
 */
#include "game/frontend/SoundSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/progress/PlayerPrefKeys.h"

TONVIA_COMPONENT(SoundSettings);

namespace {

constexpr int kDefaultVolume = 100;

// A missing volume reads as 100, and a stored value outside the range is pulled back in, so 130
// counts as 100.
int stored(const engine::PreferenceStore& prefs, const std::string& key) {
    return std::clamp(prefs.getInt(key, kDefaultVolume), 0, 100);
}

}  // namespace

void SoundSettings::describe(engine::TypeBuilder<SoundSettings>& t) {
    t.field("musicText", &SoundSettings::musicText)
        .field("effectsText", &SoundSettings::effectsText)
        .field("muteText", &SoundSettings::muteText)
        .op("onClick_ChangeMusic", &SoundSettings::onClick_ChangeMusic)
        .op("onClick_ChangeEffects", &SoundSettings::onClick_ChangeEffects)
        .op("onClick_ToggleMute", &SoundSettings::onClick_ToggleMute);
}

void SoundSettings::start() { refresh(); }

// Mute only forces the gains to zero and leaves the stored volumes alone, so unmuting brings them
// back. The cast to float comes before the division: 80 gives 0.8, where whole numbers would give
// 0.
void SoundSettings::apply(const engine::PreferenceStore& prefs) {
    const bool mute = prefs.getInt(PlayerPrefKeys::MUTE, 0) == 1;
    auto& audio = engine::AudioEngine::instance();
    audio.setChannelGain(engine::MixChannel::Music,
                         mute ? 0.0f : float(stored(prefs, PlayerPrefKeys::MUSIC_VOLUME)) / 100);
    audio.setChannelGain(engine::MixChannel::Effects,
                         mute ? 0.0f : float(stored(prefs, PlayerPrefKeys::EFFECTS_VOLUME)) / 100);
}

std::string SoundSettings::formatVolume(int percent) { return std::to_string(percent) + "%"; }

void SoundSettings::change(const std::string& key, float step) {
    engine::PreferenceStore& prefs = engine::PreferenceStore::current();
    // The step is rounded to a whole percent before it is added, and the sum is clamped: 95 plus
    // 10 stores 100.
    const int next = std::clamp(stored(prefs, key) + int(std::lround(step)), 0, 100);
    prefs.setInt(key, next);
    apply(prefs);
    refresh();
}

void SoundSettings::onClick_ChangeMusic(float step) { change(PlayerPrefKeys::MUSIC_VOLUME, step); }

void SoundSettings::onClick_ChangeEffects(float step) { change(PlayerPrefKeys::EFFECTS_VOLUME, step); }

void SoundSettings::onClick_ToggleMute() {
    engine::PreferenceStore& prefs = engine::PreferenceStore::current();
    // Anything stored other than 1 counts as sound on, so the first press on a fresh store mutes.
    prefs.setInt(PlayerPrefKeys::MUTE, prefs.getInt(PlayerPrefKeys::MUTE, 0) == 1 ? 0 : 1);
    apply(prefs);
    refresh();
}

void SoundSettings::refresh() {
    const engine::PreferenceStore& prefs = engine::PreferenceStore::current();
    if (musicText) musicText->setText(formatVolume(stored(prefs, PlayerPrefKeys::MUSIC_VOLUME)));
    if (effectsText) effectsText->setText(formatVolume(stored(prefs, PlayerPrefKeys::EFFECTS_VOLUME)));
    if (muteText) muteText->setText(prefs.getInt(PlayerPrefKeys::MUTE, 0) == 1 ? "Sound: OFF" : "Sound: ON");
}
