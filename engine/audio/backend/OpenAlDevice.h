#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

// The sound card through OpenAL Soft. Each voice is one non-positional source; each clip is
// uploaded once as a buffer and shared by the voices that play it. Positions come from
// AL_SOFT_source_latency where the library has it, so they describe what is being heard rather
// than what was last mixed.
class OpenAlDevice : public AudioDevice {
public:
    // The default output; null with the reason in `error` where none opens.
    static std::unique_ptr<OpenAlDevice> open(std::string* error);
    ~OpenAlDevice() override;

    std::string name() const override;
    bool reportsPosition() const override { return true; }

    int createVoice() override;
    void destroyVoice(int voice) override;

    void setClip(int voice, const std::shared_ptr<AudioClip>& clip) override;
    void setPitch(int voice, float pitch) override;
    void setVolume(int voice, float volume) override;
    void setLoop(int voice, bool loop) override;

    void play(int voice, double seconds) override;
    void pause(int voice) override;
    void stop(int voice) override;
    void seek(int voice, double seconds) override;

    DevicePosition position(int voice) override;
    double outputLatency() override;
    std::optional<DeviceClock> clock() override;
    std::optional<ClockedPosition> clockedPosition(int voice) override;

    // What the library offers here, for tests and the log.
    bool hasLatencyQuery() const;
    bool hasDeviceClock() const;
    bool hasFloatBuffers() const;

private:
    struct Impl;
    explicit OpenAlDevice(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
