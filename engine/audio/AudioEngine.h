#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioVoiceId.h"
#include "engine/audio/DeviceTimeline.h"
#include "engine/audio/PlaybackClock.h"

namespace engine {

// Every voice in the process and the device they play on. An AudioSource owns one voice and
// drives it through these calls; the main loop calls update() once per frame, after the game's
// own phases, so the time read during a frame is the time the frame was built for. Main thread
// only.
//
// Voice rules: play() starts from the voice's time, and setting time while stopped moves that
// start point. stop() and reaching the end of a clip that does not loop put time back to 0; a
// looping clip wraps. A paused voice is not playing and keeps its time. Pitch changes how fast
// time advances; the game's time scale does not touch audio.
// The mixer's two channels: what the player sets as music volume and as effects volume.
enum class MixChannel { Effects = 0, Music = 1 };

class AudioEngine {
public:
    using DeviceOpener = std::function<std::unique_ptr<AudioDevice>(std::string* error)>;

    // Starts on the silent device, so voices work before init().
    AudioEngine();
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    static AudioEngine& instance();

    // With wantDevice, opens the sound card (OpenAL; `opener` replaces it in tests). Where none
    // opens, warns once and plays silently. Without, the silent device (tonvia-sim, tests).
    // Voices that exist carry over to the new device.
    void init(bool wantDevice, const DeviceOpener& opener = {});
    // Moves every voice onto `device` (tests hand in a fake one).
    void useDevice(std::unique_ptr<AudioDevice> device);
    // Back to the silent device, closing the sound card.
    void shutdown();

    bool hasSoundDevice() const { return device_->reportsPosition(); }
    std::string deviceName() const { return device_->name(); }

    // At the very start of a frame, with the wall seconds it will be given: places the frame on
    // the device's clock, so this frame's readings, and any start or seek issued during it, are
    // worked out for the moment the frame's time was taken rather than for whenever the call
    // happens to run. Does nothing on a device without a clock (the silent one).
    void beginFrame(double wallSeconds);
    // The audio clock, once per frame with the frame's wall seconds (unclamped: the device plays
    // on through a stall).
    void update(double unscaledDt);

    // A scene's main music drives the game clock (see Engine::frame): musicAdvance() is how far
    // its smoothed clock moved in the last update, divided by its pitch, so the next frame built on it
    // stays with what is heard. Empty when no main music advanced (none, stopped, paused, pitch
    // 0, suspended). A main music voice on a real device also starts (and seeks) further into its
    // clip by what the device will not have played by then: its latency and, where the device has
    // a clock, the rest of the frame the clock counts for it, so what is heard matches its time
    // from the first frame.
    void setMainMusic(AudioVoiceId voice, bool on);
    bool mainMusic(AudioVoiceId voice) const;
    std::optional<double> musicAdvance() const;
    // The clock of the playing main music, clip seconds; empty when none plays.
    std::optional<double> mainMusicTime() const;
    // The device's own clock read now (seconds it has mixed, with the host's steady clock);
    // empty on a device without one.
    std::optional<DeviceClock> deviceClock() { return device_->clock(); }
    // What the device itself says of a voice now, unsmoothed (measurements, the log).
    DevicePosition devicePosition(AudioVoiceId voice);
    // Seconds the playing main music's smoothed clock is ahead of the device's own position
    // (the developer overlay); empty with no such music or no device clock.
    std::optional<double> mainMusicOffset();
    double outputLatency() { return device_->outputLatency(); }
    // The window lost focus: the device falls quiet and clocks stand still; playing voices stay
    // playing and carry on from where they were when it comes back.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }
    // A voice that sounds on while suspended (the count-in back into the game): its own clock
    // runs, every other voice and the music clock stand still. Off by default.
    void setPlaysWhileSuspended(AudioVoiceId voice, bool on);

    AudioVoiceId createVoice();
    void destroyVoice(AudioVoiceId voice);
    bool isValid(AudioVoiceId voice) const { return find(voice) != nullptr; }
    int voiceCount() const;

    // A new clip stops the voice and puts its time back to 0.
    void setClip(AudioVoiceId voice, std::shared_ptr<AudioClip> clip);
    std::shared_ptr<AudioClip> clip(AudioVoiceId voice) const;

    // Does nothing without a clip (or with an empty one).
    void play(AudioVoiceId voice);
    // The caller will play() the voice once the game's scaled time reaches `dueTime` (a start
    // delay). Main music on a device with a clock then starts sounding early, by what the
    // device will not have played by then, from `time`: the first sound is heard when the game
    // starts it, with nothing cut from the clip. Until play() the voice reads as before (not
    // playing, its time where it was); a play() that does not come, a pause() or a stop() takes
    // it back.
    void expectPlay(AudioVoiceId voice, double dueTime);
    void pause(AudioVoiceId voice);
    void stop(AudioVoiceId voice);
    bool isPlaying(AudioVoiceId voice) const;

    // Clip seconds; written values are held to 0..length of the clip (0 without one).
    double time(AudioVoiceId voice) const;
    void setTime(AudioVoiceId voice, double seconds);

    // Negative pitch is taken as 0 (the voice stands still).
    float pitch(AudioVoiceId voice) const;
    void setPitch(AudioVoiceId voice, float pitch);
    // Held to 0..1.
    float volume(AudioVoiceId voice) const;
    void setVolume(AudioVoiceId voice, float volume);
    bool loop(AudioVoiceId voice) const;
    void setLoop(AudioVoiceId voice, bool loop);
    // A voice sounds at its volume times its channel's gain (held to 0..1); new voices are
    // effects. A gain change reaches every voice of the channel at once.
    MixChannel channel(AudioVoiceId voice) const;
    void setChannel(AudioVoiceId voice, MixChannel channel);
    float channelGain(MixChannel channel) const { return channelGain_[static_cast<int>(channel)]; }
    void setChannelGain(MixChannel channel, float gain);

    // The out.size() most recent output samples of one channel, oldest first, ending just before
    // the current play position and scaled by volume. Zeros when not playing, for a channel the
    // clip does not have, and before the start of a clip that does not loop.
    void getOutputData(AudioVoiceId voice, std::span<float> out, int channel) const;

private:
    struct Voice {
        std::uint32_t generation = 0;
        bool alive = false;
        int deviceVoice = -1;
        std::shared_ptr<AudioClip> clip;
        double time = 0.0;
        float pitch = 1.0f;
        float volume = 1.0f;
        bool loop = false;
        bool playing = false;
        bool mainMusic = false;
        MixChannel channel = MixChannel::Effects;
        double advanced = -1.0;    // clip seconds the clock moved in the last update; -1 none
        double expectedAt = -1.0;  // game time play() is due (expectPlay); -1 none
        bool early = false;        // sounding on the device ahead of that play()
        bool overSuspend = false;  // plays while suspended
        PlaybackClock clock;
    };

    // The device's clock against the host's, and the frame placed on it.
    struct Timeline {
        DeviceTimeline clock;
        bool inFrame = false;  // between beginFrame() and update()
        double frameHost = 0.0;
        double frameWall = 0.0;
        void note(const DeviceClock& c) { clock.note(c.device, c.host); }
        double frameDevice() const { return frameHost + clock.lead(); }
    };

    Voice* find(AudioVoiceId id);
    const Voice* find(AudioVoiceId id) const;
    void bindToDevice(Voice& v);
    void startOnDevice(Voice& v);
    // Where the device should start or seek a voice so that it is heard at v.time now.
    double devicePoint(const Voice& v);
    void endReached(Voice& v);
    void advanceSilently(Voice& v, double dt);
    void followDevice(Voice& v, double dt);
    void startEarly(Voice& v);
    void takeBackEarly(Voice& v);
    float heard(const Voice& v) const;
    // Kept quiet and still by the suspension.
    bool held(const Voice& v) const { return suspended_ && !v.overSuspend; }

    std::unique_ptr<AudioDevice> device_;
    std::vector<Voice> voices_;
    std::vector<std::uint32_t> free_;
    bool suspended_ = false;
    float channelGain_[2] = {1.0f, 1.0f};
    Timeline timeline_;
};

}  // namespace engine
