#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// Where a device voice is: whether it still plays, and the clip second being heard. Right after a
// start the first samples are still in the device's buffer, so it may read a little below the
// start (below 0, or near the end of a looping clip).
struct DevicePosition {
    bool playing = false;
    double seconds = 0.0;
};

// The device's own clock (seconds of output it has mixed) read together with the host's steady
// clock. It moves in mix-period steps and every reading is a little late, but it is one clock for
// every voice, running from the moment the device opened.
struct DeviceClock {
    double device = 0.0;
    double host = 0.0;
};

// Where a voice is on the device's clock: the clip second it reaches at device time `clock`, read
// in one go. A voice just started reads its start point at the clock of the block it will start
// in, so this holds from before its first sample is mixed.
struct ClockedPosition {
    bool playing = false;
    double seconds = 0.0;
    double clock = 0.0;
};

// A sound output as AudioEngine sees it. The engine keeps every voice's state and drives the
// device with it; a device only plays, and (if it can) says where it is. Voice numbers are the
// device's own; -1 means it could not make one and every call on it is ignored.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual std::string name() const = 0;
    // A device that plays sound reports positions and the engine follows them; one that does not
    // (the silent device) lets the engine run the clock by itself.
    virtual bool reportsPosition() const = 0;

    virtual int createVoice() = 0;
    virtual void destroyVoice(int voice) = 0;

    // Also stops the voice.
    virtual void setClip(int voice, const std::shared_ptr<AudioClip>& clip) = 0;
    virtual void setPitch(int voice, float pitch) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void setLoop(int voice, bool loop) = 0;

    // Starts (or restarts) playing at `seconds` into the clip, paused or not.
    virtual void play(int voice, double seconds) = 0;
    virtual void pause(int voice) = 0;
    virtual void stop(int voice) = 0;
    // Moves a playing voice.
    virtual void seek(int voice, double seconds) = 0;

    virtual DevicePosition position(int voice) = 0;

    // Seconds between a sample being mixed and it being heard (the device's buffer), as the
    // device reports it now; 0 where it cannot say.
    virtual double outputLatency() { return 0.0; }

    // Devices that keep a clock of their own let the engine place every reading in time instead
    // of guessing how stale it is. Empty where the device has none.
    virtual std::optional<DeviceClock> clock() { return std::nullopt; }
    virtual std::optional<ClockedPosition> clockedPosition(int /*voice*/) { return std::nullopt; }
};

}  // namespace engine
