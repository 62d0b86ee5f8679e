#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

// The sound card through OpenAL Soft. Each voice is one non-positional source. A short clip is
// uploaded once as a buffer and shared by the voices that play it; a long one (music) is
// streamed from its file through a small ring of buffers that a worker thread keeps full, and
// the worker also frees what voices let go of, so neither lands on a frame. Positions come from
// AL_SOFT_source_latency where the library has it, so they describe what is being heard rather
// than what was last mixed.
class OpenAlDevice : public AudioDevice {
public:
    // The default output; null with the reason in `error` where none opens.
    static std::unique_ptr<OpenAlDevice> open(std::string* error);
    // A device that mixes only when asked (render), stereo float at `frequency`, with no worker:
    // pumpStreams() does its work. For comparing what voices sound like, sample by sample.
    static std::unique_ptr<OpenAlDevice> openLoopback(int frequency, std::string* error);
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

    // Clips at least this long stream (AudioClip::kStreamSeconds unless set); for clips set after.
    void setStreamAbove(double seconds);
    bool streams(int voice) const;
    // One round of the worker's work on this thread (a loopback device has no worker).
    void pumpStreams();
    // Mixes `frames` stereo frames into `out` (a loopback device only; false otherwise).
    bool render(float* out, int frames);

private:
    struct Impl;
    explicit OpenAlDevice(std::unique_ptr<Impl> impl);
    static std::unique_ptr<OpenAlDevice> make(void* device, void* context);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
