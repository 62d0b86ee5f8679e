#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
class PreferenceStore;
}  // namespace engine

// The sound page of the settings: music volume, effects volume and mute. Every press is stored
// and heard at once (the mixer's music and effects channels); apply() sets the mixer from the
// stored choices when the game starts, so they hold in every scene and after a restart.
class SoundSettings : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<SoundSettings>& t);

    static constexpr int kStep = 10;  // percent per press

    engine::Ref<engine::Text> musicText;
    engine::Ref<engine::Text> effectsText;
    engine::Ref<engine::Text> muteText;

    void start() override;

    // Signed steps in percent; the volume stays within 0 to 100.
    void onClick_ChangeMusic(float step);
    void onClick_ChangeEffects(float step);
    void onClick_ToggleMute();

    static void apply(const engine::PreferenceStore& prefs);
    // "80%".
    static std::string formatVolume(int percent);

private:
    void change(const std::string& key, float step);
    void refresh();
};
