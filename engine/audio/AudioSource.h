#pragma once

#include <memory>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoiceId.h"
#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

// Plays a clip on one voice of the audio engine. play() starts from `time`; setting time while
// stopped moves the start point; stop() and the end of a clip that does not loop put it back to 0.
class AudioSource : public Behaviour {
public:
    static void describe(TypeBuilder<AudioSource>& t);
    bool wantsFrameCalls() const override { return false; }
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip() const { return clip_; }
    void setClip(std::shared_ptr<AudioClip> c);
    void play();
    // play() will come in `delay` seconds of scaled time (a delayed start): main music on a
    // sound device gets going early so that nothing of its start is lost to the device's delay.
    void expectPlay(float delay);
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const;
    float time() const;
    void setTime(float seconds);
    float pitch() const { return pitch_; }
    void setPitch(float p);
    float volume() const { return volume_; }
    void setVolume(float v);
    bool loop() const { return loop_; }
    void setLoop(bool on);
    bool playOnAwake = true;
    // The scene's music: while it plays, the game's clock follows what is heard of it rather
    // than the wall clock (see AudioEngine::musicAdvance).
    bool mainMusic() const;
    void setMainMusic(bool on);
    // Which mixer channel it sounds on: 0 effects (the default), 1 music.
    int mixChannel() const;
    void setMixChannel(int channel);
    AudioVoiceId voice() const { return voice_; }
    // The latest output samples of one channel, oldest first.
    void getOutputData(std::span<float> out, int channel) const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    AudioVoiceId voice_;
    std::shared_ptr<AudioClip> clip_;
    float pitch_ = 1;
    float volume_ = 1;
    bool loop_ = false;
    bool pausedByDisable_ = false;
};

}  // namespace engine
