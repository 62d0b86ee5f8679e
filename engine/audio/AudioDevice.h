#pragma once

#include <memory>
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
};

}  // namespace engine
