#pragma once

#include "engine/audio/AudioDevice.h"

namespace engine {

// Plays nothing and reports nothing, so the engine's clock runs on frame time alone: results in
// tonvia-sim, CI and on machines without a sound card are exact and repeatable.
class SilentDevice : public AudioDevice {
public:
    std::string name() const override { return "silent"; }
    bool reportsPosition() const override { return false; }

    int createVoice() override { return nextVoice_++; }
    void destroyVoice(int) override {}

    void setClip(int, const std::shared_ptr<AudioClip>&) override {}
    void setPitch(int, float) override {}
    void setVolume(int, float) override {}
    void setLoop(int, bool) override {}

    void play(int, double) override {}
    void pause(int) override {}
    void stop(int) override {}
    void seek(int, double) override {}

    DevicePosition position(int) override { return {}; }

private:
    int nextVoice_ = 0;
};

}  // namespace engine
