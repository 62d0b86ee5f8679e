#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// A sound device whose voices tests can inspect and move by hand. The state lives apart from the
// device so a test keeps hold of it after handing the device to an AudioEngine.
class FakeAudioDevice : public AudioDevice {
public:
    struct Voice {
        bool alive = false;
        std::shared_ptr<AudioClip> clip;
        float pitch = 1.0f;
        float volume = 1.0f;
        bool loop = false;
        bool playing = false;
        double seconds = 0.0;
        std::vector<double> playedFrom;
        std::vector<double> seekedTo;
    };
    struct State {
        std::vector<Voice> voices;
        // Output buffer: what is mixed is heard this much later, and positions say what is heard.
        double latency = 0.0;
        // With a mix period the device keeps a clock as a mixer does: it reads in steps of the
        // period, and a voice starts (or lands after a seek) at the block being mixed next,
        // which began at the last step. 0: no clock.
        double mixPeriod = 0.0;
        double now = 0.0;  // host seconds
        double lastMix() const { return std::floor(now / mixPeriod + 1e-9) * mixPeriod; }
        // Plays every playing voice on by dt × pitch; a clip that does not loop runs out.
        void advance(double dt);
        int liveVoices() const;
        // The one live voice (most tests drive a single one).
        Voice& only();
    };

    explicit FakeAudioDevice(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::string name() const override { return "fake"; }
    bool reportsPosition() const override { return true; }

    int createVoice() override;
    void destroyVoice(int voice) override;
    void setClip(int voice, const std::shared_ptr<AudioClip>& clip) override;
    void setPitch(int voice, float pitch) override { state_->voices.at(size_t(voice)).pitch = pitch; }
    void setVolume(int voice, float volume) override { state_->voices.at(size_t(voice)).volume = volume; }
    void setLoop(int voice, bool loop) override { state_->voices.at(size_t(voice)).loop = loop; }
    void play(int voice, double seconds) override;
    void pause(int voice) override { state_->voices.at(size_t(voice)).playing = false; }
    void stop(int voice) override;
    void seek(int voice, double seconds) override;
    DevicePosition position(int voice) override;
    double outputLatency() override { return state_->latency; }
    std::optional<DeviceClock> clock() override;
    std::optional<ClockedPosition> clockedPosition(int voice) override;

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
