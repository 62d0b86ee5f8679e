/*
 * Gives a component its sound by creating one engine voice in the constructor, passing each
 * playback call to it, and destroying it in the destructor. Clip, pitch, volume and loop are also
 * kept in members, so their getters answer without the engine, while time, playing state, main
 * music and channel are read back from the voice. pausedByDisable_ carries state from onDisable()
 * to onEnable(), so a source silenced by being switched off resumes where it was.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

TONVIA_COMPONENT(AudioSource);

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.property("clip", &AudioSource::clip, &AudioSource::setClip)
        .property("volume", &AudioSource::volume, &AudioSource::setVolume)
        .property("pitch", &AudioSource::pitch, &AudioSource::setPitch)
        .property("loop", &AudioSource::loop, &AudioSource::setLoop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .property("time", &AudioSource::time, &AudioSource::setTime)
        .property("isPlaying", &AudioSource::isPlaying, nullptr)
        .property("mainMusic", &AudioSource::mainMusic, &AudioSource::setMainMusic)
        .property("mixChannel", &AudioSource::mixChannel, &AudioSource::setMixChannel)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop)
        .op("pause", &AudioSource::pause);
}

AudioSource::AudioSource() { voice_ = AudioEngine::instance().createVoice(); }

AudioSource::~AudioSource() { AudioEngine::instance().destroyVoice(voice_); }

void AudioSource::setClip(std::shared_ptr<AudioClip> c) {
    // Compared before the move below, which empties c. Setting the same clip again keeps a pending
    // resume.
    if (c != clip_) pausedByDisable_ = false;  // a new clip starts stopped
    clip_ = std::move(c);
    AudioEngine::instance().setClip(voice_, clip_);
}

int AudioSource::mixChannel() const { return static_cast<int>(AudioEngine::instance().channel(voice_)); }

void AudioSource::setMixChannel(int channel) {
    // Any value other than 1 selects effects, so setting 2 reads back as 0.
    AudioEngine::instance().setChannel(voice_, channel == 1 ? MixChannel::Music : MixChannel::Effects);
}

bool AudioSource::mainMusic() const { return AudioEngine::instance().mainMusic(voice_); }
void AudioSource::setMainMusic(bool on) { AudioEngine::instance().setMainMusic(voice_, on); }

void AudioSource::play() {
    pausedByDisable_ = false;
    AudioEngine::instance().play(voice_);
}

void AudioSource::expectPlay(float delay) {
    // The delay becomes an absolute game time, summed in double so that a long session does not
    // round it. This only announces the start; play() must still follow.
    AudioEngine::instance().expectPlay(voice_, Time::timeAsDouble() + double(delay));
}

void AudioSource::stop() {
    // Stopped while switched off: it stays stopped when switched back on.
    pausedByDisable_ = false;
    AudioEngine::instance().stop(voice_);
}
void AudioSource::pause() { AudioEngine::instance().pause(voice_); }
void AudioSource::unPause() { AudioEngine::instance().play(voice_); }
bool AudioSource::isPlaying() const { return AudioEngine::instance().isPlaying(voice_); }
// Float steps grow with the value: an hour into a clip they are about 0.00024 s.
float AudioSource::time() const { return static_cast<float>(AudioEngine::instance().time(voice_)); }
void AudioSource::setTime(float s) { AudioEngine::instance().setTime(voice_, s); }

void AudioSource::setPitch(float p) {
    // Kept as given, so after setPitch(-1) pitch() returns -1 although the engine treats it as 0.
    pitch_ = p;
    AudioEngine::instance().setPitch(voice_, p);
}

void AudioSource::setVolume(float v) {
    volume_ = v;
    AudioEngine::instance().setVolume(voice_, v);
}

void AudioSource::setLoop(bool on) {
    loop_ = on;
    AudioEngine::instance().setLoop(voice_, on);
}

void AudioSource::getOutputData(std::span<float> out, int channel) const {
    AudioEngine::instance().getOutputData(voice_, out, channel);
}

void AudioSource::awake() {}

void AudioSource::onEnable() {
    // The resume comes first and ignores playOnAwake. Otherwise playOnAwake applies at every
    // enable, not just the first.
    if (pausedByDisable_) {
        pausedByDisable_ = false;
        AudioEngine::instance().play(voice_);
    } else if (playOnAwake && clip_) {
        play();
    }
}

void AudioSource::onDisable() {
    // A source on an object switched off falls silent; it goes on from there if switched back on.
    if (isPlaying()) {
        AudioEngine::instance().pause(voice_);
        // Set only if the voice was playing, so a source the game had paused itself is not marked
        // for resuming.
        pausedByDisable_ = true;
    } else {
        // Nor does a delayed start go on sounding ahead of a play that its routine, stopped
        // with the object, will not make.
        AudioEngine::instance().pause(voice_);
    }
}

void AudioSource::onDestroy() { AudioEngine::instance().stop(voice_); }

}  // namespace engine
