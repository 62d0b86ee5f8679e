#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioSource;
class Image;
class Text;
}  // namespace engine

// Measures the music sync offset by ear: a metronome plays from the audio device, the player
// taps along, and the median of the taps' distances to the beats becomes the stored offset. A
// set of taps spread too widely says nothing about the device and is refused.
class SyncCalibration : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<SyncCalibration>& t);

    // One beat long and looping, its click at the clip's start: the clip's time is the phase.
    engine::Ref<engine::AudioSource> metronome;
    float beatInterval = 0.5f;
    std::int32_t tapsNeeded = 16;
    // Standard deviation of the offsets above which the taps are refused.
    float maxSpread = 0.04f;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::Text> resultText;
    // Flashes on every beat, so the beat can be seen as well as heard.
    engine::Ref<engine::Image> beatLight;

    struct Result {
        float median = 0;
        float spread = 0;
    };
    // Median and population standard deviation; zeros for no offsets.
    static Result Evaluate(std::vector<float> offsets);

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Starts a fresh set of taps with the metronome running.
    void Begin();
    void Stop();
    // A tap at the metronome's phase when the press happened (its platform time, when known).
    void Tap();
    // The beat light's click: Space, Enter or South on the focused light, or a click on it. A
    // click counts at its press, so one already counted when the button went down is skipped.
    void onClick_Light();

    bool measuring() const { return measuring_; }
    std::int32_t tapCount() const { return static_cast<std::int32_t>(offsets_.size()); }
    float lastMedian() const { return last_.median; }
    float lastSpread() const { return last_.spread; }

private:
    void finish();
    bool overButton() const;
    std::int64_t enabledFrame_ = -1;
    bool pressOnLight() const;
    // The light's press counted in update; its click at the release is not a second tap.
    bool pressCounted_ = false;
    std::int64_t clickCountedFrame_ = -1;
    void showCount();
    std::vector<float> offsets_;
    Result last_;
    bool measuring_ = false;
};
