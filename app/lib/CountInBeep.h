#pragma once

#include <memory>

#include "engine/audio/AudioVoiceId.h"

namespace engine {
class AudioClip;
class ResumeCountIn;
}  // namespace engine

// The count-in back into the game, heard: one beep on each number. Audio stands suspended through
// the count-in so that the music clock does not move; this one voice plays through it.
class CountInBeep {
public:
    static constexpr const char* kClip = "audio/sfx/CountIn";

    // Without a clip, the clip from content (once; a missing one warns and stays silent).
    explicit CountInBeep(std::shared_ptr<engine::AudioClip> clip = nullptr);
    ~CountInBeep();
    CountInBeep(const CountInBeep&) = delete;
    CountInBeep& operator=(const CountInBeep&) = delete;

    // After the count-in moved on: a number it shows for the first time beeps.
    void follow(const engine::ResumeCountIn& countIn);
    int beeps() const { return beeps_; }

private:
    engine::AudioVoiceId voice_;
    bool loaded_ = false;
    int shown_ = 0;
    int beeps_ = 0;
};
