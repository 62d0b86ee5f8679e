#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SilentDevice.h"
#include "engine/audio/backend/OpenAlDevice.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace engine {

AudioEngine::AudioEngine() : device_(std::make_unique<SilentDevice>()) {}

AudioEngine::~AudioEngine() {
    for (auto& v : voices_)
        if (v.alive) device_->destroyVoice(v.deviceVoice);
}

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

void AudioEngine::init(bool wantDevice, const DeviceOpener& opener) {
    std::unique_ptr<AudioDevice> device;
    if (wantDevice) {
        std::string why;
        device = opener ? opener(&why) : OpenAlDevice::open(&why);
        if (!device) Log::warning("No sound device; playing silently (" + why + ")");
    }
    if (!device) device = std::make_unique<SilentDevice>();
    useDevice(std::move(device));
}

void AudioEngine::useDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) device = std::make_unique<SilentDevice>();
    // A device that plays needs every sample of a clip before it starts: decode clips whole as
    // they load (on the loading thread for a scene loaded in the background). The silent device
    // only times clips, so it leaves them to decode when read.
    AudioClip::setDecodeWhole(device->reportsPosition());
    for (auto& v : voices_) {
        if (!v.alive) continue;
        device_->destroyVoice(v.deviceVoice);
        v.deviceVoice = -1;
    }
    device_ = std::move(device);
    timeline_ = Timeline{};
    for (auto& v : voices_) {
        if (!v.alive) continue;
        v.early = false;
        bindToDevice(v);
        if (v.playing && !held(v)) startOnDevice(v);
    }
}

void AudioEngine::shutdown() { useDevice(std::make_unique<SilentDevice>()); }

void AudioEngine::bindToDevice(Voice& v) {
    v.deviceVoice = device_->createVoice();
    device_->setClip(v.deviceVoice, v.clip);
    device_->setPitch(v.deviceVoice, v.pitch);
    device_->setVolume(v.deviceVoice, heard(v));
    device_->setLoop(v.deviceVoice, v.loop);
}

double AudioEngine::devicePoint(const Voice& v) {
    if (!v.mainMusic || !device_->reportsPosition()) return v.time;
    // What the device mixes now is heard a latency later: start that much further in, so the
    // first thing heard is the clip at `time`, now, and the game needs not wait for it.
    double pitch = double(v.pitch);
    double lead = device_->outputLatency() * pitch;
    if (timeline_.inFrame) {
        if (std::optional<DeviceClock> c = device_->clock()) {
            timeline_.note(*c);
            // The clock counts this whole frame for the voice, as the silent device does, while
            // the device starts it at the block it mixes next, which begins at its clock now.
            lead += (timeline_.frameWall - (timeline_.frameDevice() - c->device)) * pitch;
        }
    }
    double length = v.clip ? v.clip->lengthSeconds() : 0.0;
    double at = v.time + std::max(lead, 0.0);
    if (at >= length) at = v.loop && length > 0.0 ? std::fmod(at, length) : v.time;
    return at;
}

void AudioEngine::startOnDevice(Voice& v) {
    device_->play(v.deviceVoice, devicePoint(v));
    v.clock.reset(v.time);
}

void AudioEngine::beginFrame(double wallSeconds) {
    timeline_.inFrame = false;
    std::optional<DeviceClock> c = device_->clock();
    if (!c) return;
    timeline_.note(*c);
    timeline_.inFrame = true;
    timeline_.frameHost = c->host;
    timeline_.frameWall = std::max(wallSeconds, 0.0);
}

void AudioEngine::endReached(Voice& v) {
    v.playing = false;
    v.time = 0.0;
    v.clock.reset(0.0);
    device_->stop(v.deviceVoice);
}

void AudioEngine::update(double unscaledDt) {
    for (auto& v : voices_) v.advanced = -1.0;
    if (unscaledDt > 0.0) {
        bool follow = device_->reportsPosition();
        for (auto& v : voices_) {
            if (!v.alive || !v.playing || held(v)) continue;
            if (follow)
                followDevice(v, unscaledDt);
            else
                advanceSilently(v, unscaledDt);
        }
    }
    for (auto& v : voices_)
        if (v.alive && !v.playing && v.expectedAt >= 0.0) startEarly(v);
    // One more look at the device's clock: the more readings, the sooner one lands just after a
    // mix, which is the one that says where the device really is.
    if (timeline_.inFrame)
        if (std::optional<DeviceClock> c = device_->clock()) timeline_.note(*c);
    timeline_.inFrame = false;
}

void AudioEngine::setMainMusic(AudioVoiceId id, bool on) {
    Voice* v = find(id);
    if (!v) return;
    v->mainMusic = on;
    // A scene's music is music to the mixer too.
    if (on) setChannel(id, MixChannel::Music);
}

bool AudioEngine::mainMusic(AudioVoiceId id) const {
    const Voice* v = find(id);
    return v && v->mainMusic;
}

std::optional<double> AudioEngine::musicAdvance() const {
    for (const auto& v : voices_)
        if (v.alive && v.mainMusic && v.advanced >= 0.0 && v.pitch > 0.0f)
            return v.advanced / double(v.pitch);
    return std::nullopt;
}

std::optional<double> AudioEngine::mainMusicTime() const {
    for (const auto& v : voices_)
        if (v.alive && v.mainMusic && v.playing) return v.time;
    return std::nullopt;
}

std::optional<double> AudioEngine::mainMusicOffset() {
    if (!device_->reportsPosition()) return std::nullopt;
    for (Voice& v : voices_) {
        if (!v.alive || !v.mainMusic || !v.playing || v.deviceVoice < 0) continue;
        const DevicePosition p = device_->position(v.deviceVoice);
        if (p.playing) return v.time - p.seconds;
    }
    return std::nullopt;
}

DevicePosition AudioEngine::devicePosition(AudioVoiceId id) {
    Voice* v = find(id);
    if (!v) return {};
    if (!device_->reportsPosition()) return {v->playing, v->time};
    return device_->position(v->deviceVoice);
}

void AudioEngine::advanceSilently(Voice& v, double dt) {
    double length = v.clip->lengthSeconds();
    v.advanced = dt * double(v.pitch);
    v.time += dt * double(v.pitch);
    if (v.time < length) return;
    if (v.loop)
        v.time = std::fmod(v.time, length);
    else
        endReached(v);
}

void AudioEngine::followDevice(Voice& v, double dt) {
    if (timeline_.inFrame) {
        if (std::optional<ClockedPosition> at = device_->clockedPosition(v.deviceVoice)) {
            if (!at->playing) {
                endReached(v);
                return;
            }
            // Carried along the device's clock to the frame's start: the clock's time stands for
            // that moment, and so no reading is stale or stepped.
            double pitch = double(v.pitch);
            double heard = at->seconds + (timeline_.frameDevice() - at->clock) * pitch -
                           device_->outputLatency() * pitch;
            double before = v.clock.unwrappedTime();
            v.clock.follow(dt, pitch, heard);
            v.advanced = std::max(0.0, v.clock.unwrappedTime() - before);
            v.time = v.clock.time();
            if (!v.loop && v.time >= v.clip->lengthSeconds()) endReached(v);
            return;
        }
    }
    DevicePosition at = device_->position(v.deviceVoice);
    if (!at.playing) {
        // Only a clip that does not loop runs out on the device.
        endReached(v);
        return;
    }
    double before = v.clock.unwrappedTime();
    v.clock.advance(dt, double(v.pitch), at.seconds);
    v.advanced = std::max(0.0, v.clock.unwrappedTime() - before);
    v.time = v.clock.time();
    if (!v.loop && v.time >= v.clip->lengthSeconds()) endReached(v);
}

void AudioEngine::expectPlay(AudioVoiceId id, double dueTime) {
    Voice* v = find(id);
    if (!v || v->playing) return;
    if (v->early && std::abs(dueTime - v->expectedAt) > 1e-9) takeBackEarly(*v);
    v->expectedAt = dueTime;
}

void AudioEngine::takeBackEarly(Voice& v) {
    if (v.early) device_->stop(v.deviceVoice);
    v.early = false;
}

void AudioEngine::startEarly(Voice& v) {
    const double scale = double(Time::timeScale());
    const double now = Time::timeAsDouble();
    // Frozen time puts the start out of sight; a start that is well overdue is not coming.
    if (scale <= 0.0 || now > v.expectedAt + 1.0) {
        takeBackEarly(v);
        if (scale > 0.0) v.expectedAt = -1.0;
        return;
    }
    if (v.early || suspended_ || !v.mainMusic || !timeline_.inFrame || !v.clip || v.clip->frameCount() == 0)
        return;
    std::optional<DeviceClock> c = device_->clock();
    if (!c) return;
    timeline_.note(*c);
    // The frame play() comes in is the first whose time reaches the due time; like any start it
    // counts that frame whole, so the clip is heard from `time` at the start of the frame before.
    const double frame = timeline_.frameWall > 0.0 ? timeline_.frameWall : 1.0 / 60;
    const double frames = std::ceil((v.expectedAt - now) / (frame * scale) - 1e-6);
    if (frames < 1.0) return;
    const double heardFrom = timeline_.frameDevice() + (frames - 1.0) * frame;  // device clock
    const double pitch = double(v.pitch);
    // The device starts the voice at the block it mixes next, which begins at its clock now.
    const double at = v.time + (device_->outputLatency() - (heardFrom - c->device)) * pitch;
    if (at < v.time) return;  // too soon: a later frame will be nearer
    device_->play(v.deviceVoice, at);
    v.early = true;
}

void AudioEngine::setSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    for (auto& v : voices_) {
        if (v.overSuspend) continue;
        if (suspended && v.alive) takeBackEarly(v);
        if (!v.alive || !v.playing) continue;
        if (suspended)
            device_->pause(v.deviceVoice);
        else
            startOnDevice(v);
    }
}

void AudioEngine::setPlaysWhileSuspended(AudioVoiceId id, bool on) {
    Voice* v = find(id);
    if (!v || v->overSuspend == on) return;
    const bool wasHeld = held(*v);
    v->overSuspend = on;
    if (!v->playing || wasHeld == held(*v)) return;
    if (held(*v))
        device_->pause(v->deviceVoice);
    else
        startOnDevice(*v);
}

AudioEngine::Voice* AudioEngine::find(AudioVoiceId id) {
    if (!id || id.index >= voices_.size()) return nullptr;
    Voice& v = voices_[id.index];
    return v.alive && v.generation == id.generation ? &v : nullptr;
}

const AudioEngine::Voice* AudioEngine::find(AudioVoiceId id) const {
    return const_cast<AudioEngine*>(this)->find(id);
}

AudioVoiceId AudioEngine::createVoice() {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = std::uint32_t(voices_.size());
        voices_.emplace_back();
    }
    Voice& v = voices_[index];
    std::uint32_t generation = v.generation + 1;
    if (generation == 0) generation = 1;  // 0 marks the empty handle
    v = Voice{};
    v.generation = generation;
    v.alive = true;
    bindToDevice(v);
    return {index, generation};
}

void AudioEngine::destroyVoice(AudioVoiceId id) {
    Voice* v = find(id);
    if (!v) return;
    device_->destroyVoice(v->deviceVoice);
    std::uint32_t generation = v->generation;
    *v = Voice{};
    v->generation = generation;
    free_.push_back(id.index);
}

int AudioEngine::voiceCount() const {
    return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.alive; }));
}

void AudioEngine::setClip(AudioVoiceId id, std::shared_ptr<AudioClip> clip) {
    Voice* v = find(id);
    if (!v || v->clip == clip) return;
    v->clip = std::move(clip);
    v->playing = false;
    v->early = false;  // the device stops the voice with its new clip
    v->expectedAt = -1.0;
    v->time = 0.0;
    v->clock.setLoop(v->clip ? v->clip->lengthSeconds() : 0.0, v->loop);
    v->clock.reset(0.0);
    device_->setClip(v->deviceVoice, v->clip);
}

std::shared_ptr<AudioClip> AudioEngine::clip(AudioVoiceId id) const {
    const Voice* v = find(id);
    return v ? v->clip : nullptr;
}

void AudioEngine::play(AudioVoiceId id) {
    Voice* v = find(id);
    if (!v || !v->clip || v->clip->frameCount() == 0) return;
    // Starting at the very end would be an instant stop; start over instead.
    if (v->time >= v->clip->lengthSeconds()) v->time = 0.0;
    v->playing = true;
    v->expectedAt = -1.0;
    if (v->early) {
        // Already sounding, timed to be heard from here: the clock picks it up where it is.
        v->early = false;
        v->clock.reset(v->time);
        return;
    }
    if (!held(*v)) startOnDevice(*v);
}

void AudioEngine::pause(AudioVoiceId id) {
    Voice* v = find(id);
    if (!v) return;
    // Held before it began: the start that was coming is off.
    takeBackEarly(*v);
    v->expectedAt = -1.0;
    if (!v->playing) return;
    v->playing = false;
    device_->pause(v->deviceVoice);
}

void AudioEngine::stop(AudioVoiceId id) {
    Voice* v = find(id);
    if (!v) return;
    v->early = false;
    v->expectedAt = -1.0;
    v->playing = false;
    v->time = 0.0;
    v->clock.reset(0.0);
    device_->stop(v->deviceVoice);
}

bool AudioEngine::isPlaying(AudioVoiceId id) const {
    const Voice* v = find(id);
    return v && v->playing;
}

double AudioEngine::time(AudioVoiceId id) const {
    const Voice* v = find(id);
    return v ? v->time : 0.0;
}

void AudioEngine::setTime(AudioVoiceId id, double seconds) {
    Voice* v = find(id);
    if (!v) return;
    double length = v->clip ? v->clip->lengthSeconds() : 0.0;
    v->time = seconds > 0.0 ? std::min(seconds, length) : 0.0;
    // An early start was timed for the old start point; it starts over from the new one.
    takeBackEarly(*v);
    v->clock.reset(v->time);
    if (v->playing && !held(*v)) device_->seek(v->deviceVoice, devicePoint(*v));
}

float AudioEngine::pitch(AudioVoiceId id) const {
    const Voice* v = find(id);
    return v ? v->pitch : 1.0f;
}

void AudioEngine::setPitch(AudioVoiceId id, float pitch) {
    Voice* v = find(id);
    if (!v) return;
    v->pitch = pitch > 0.0f ? pitch : 0.0f;
    device_->setPitch(v->deviceVoice, v->pitch);
}

float AudioEngine::volume(AudioVoiceId id) const {
    const Voice* v = find(id);
    return v ? v->volume : 1.0f;
}

void AudioEngine::setVolume(AudioVoiceId id, float volume) {
    Voice* v = find(id);
    if (!v) return;
    v->volume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
    device_->setVolume(v->deviceVoice, heard(*v));
}

MixChannel AudioEngine::channel(AudioVoiceId id) const {
    const Voice* v = find(id);
    return v ? v->channel : MixChannel::Effects;
}

void AudioEngine::setChannel(AudioVoiceId id, MixChannel channel) {
    Voice* v = find(id);
    if (!v) return;
    v->channel = channel;
    device_->setVolume(v->deviceVoice, heard(*v));
}

void AudioEngine::setChannelGain(MixChannel channel, float gain) {
    channelGain_[static_cast<int>(channel)] = gain > 0.0f ? std::min(gain, 1.0f) : 0.0f;
    for (Voice& v : voices_)
        if (v.alive && v.channel == channel) device_->setVolume(v.deviceVoice, heard(v));
}

float AudioEngine::heard(const Voice& v) const { return v.volume * channelGain(v.channel); }

bool AudioEngine::loop(AudioVoiceId id) const {
    const Voice* v = find(id);
    return v && v->loop;
}

void AudioEngine::setLoop(AudioVoiceId id, bool loop) {
    Voice* v = find(id);
    if (!v || v->loop == loop) return;
    v->loop = loop;
    v->clock.setLoop(v->clip ? v->clip->lengthSeconds() : 0.0, loop);
    device_->setLoop(v->deviceVoice, loop);
}

void AudioEngine::getOutputData(AudioVoiceId id, std::span<float> out, int channel) const {
    std::fill(out.begin(), out.end(), 0.0f);
    const Voice* v = find(id);
    if (!v || !v->playing || !v->clip || channel < 0 || channel >= v->clip->channels()) return;
    const AudioClip& clip = *v->clip;
    std::int64_t frames = clip.frameCount();
    if (frames == 0) return;

    // The device resamples by pitch, so each output sample steps `pitch` frames through the clip.
    // The small nudge keeps a time that lands on a frame from rounding down to the one before.
    double head = std::floor(v->time * clip.frequency() + 1e-6);
    double step = double(v->pitch);
    std::int64_t n = std::int64_t(out.size());
    for (std::int64_t i = 0; i < n; ++i) {
        auto frame = std::int64_t(std::floor(head - double(n - i) * step + 1e-6));
        if (v->loop) {
            frame %= frames;
            if (frame < 0) frame += frames;
        }
        out[size_t(i)] = clip.sample(frame, channel) * v->volume;
    }
}

}  // namespace engine
