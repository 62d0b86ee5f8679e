/*
 * Plays clips on an OpenAL output, with voices handed out as plain indices into a vector of
 * sources. Calls that take a voice go through Impl::find, which turns away unknown or dead indices
 * and makes this device's context current for the AL calls that follow. setClip attaches a buffer
 * shared by clip id and counted by its users; play, seek and the position queries then work in
 * seconds of that clip. The optional latency and clock functions are looked up once in open, and
 * the timing queries choose their path by which of them are present.
 */
#include "engine/audio/backend/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

// A voice number is an index into sources; destroyed slots go to freeSources for reuse, so the
// vector never shrinks. Each source with a non-zero clipId accounts for one user of that clip's
// entry in buffers.
struct OpenAlDevice::Impl {
    struct Buffer {
        ALuint id = 0;
        int users = 0;
    };
    struct Source {
        ALuint id = 0;
        bool alive = false;
        std::uint64_t clipId = 0;  // 0: no buffer attached
        double length = 0.0;
        bool loop = false;
        float pitch = 1.0f;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALGETSOURCEDVSOFT getSourcedv = nullptr;
    LPALCGETINTEGER64VSOFT getInteger64v = nullptr;  // the device clock
    bool floatBuffers = false;
    double latency = -1.0;  // last reported, -1 before any
    std::string name;
    std::unordered_map<std::uint64_t, Buffer> buffers;
    std::vector<Source> sources;
    std::vector<int> freeSources;

    // Another device (a test's, say) may have taken the process-wide current context.
    void makeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // Null for a negative, out-of-range or destroyed voice, which callers treat as nothing to do.
    // The pointer is good only until createVoice grows the vector.
    Source* find(int voice) {
        if (voice < 0 || voice >= int(sources.size()) || !sources[size_t(voice)].alive) return nullptr;
        makeCurrent();
        return &sources[size_t(voice)];
    }

    ALuint upload(const AudioClip& clip) const;
    ALuint acquire(const AudioClip& clip);
    void release(std::uint64_t clipId);
    void detach(Source& s);
    // Where to start or land; false when that is past the end of a clip that does not loop.
    static bool clampOffset(const Source& s, double& seconds);
};

// Returns 0 on failure, a value AL does not use for a real buffer. Needs the context to be current
// already.
ALuint OpenAlDevice::Impl::upload(const AudioClip& clip) const {
    const int channels = clip.channels();
    const std::int64_t frames = clip.frameCount();
    const int outChannels = channels == 1 ? 1 : 2;
    auto in = clip.samples();

    // OpenAL without extensions takes mono or stereo only: fold the rest into left and right.
    std::vector<float> folded;
    if (channels > 2) {
        folded.resize(size_t(frames) * 2);
        // The third channel onwards is summed, halved and added to both sides. With left 0.5,
        // right 0.1 and two more channels of 0.2 and 0.4, extra is 0.3 and the frame becomes 0.8
        // and 0.4. The clamp holds louder sums to full scale.
        for (std::int64_t f = 0; f < frames; ++f) {
            const float* src = &in[size_t(f) * channels];
            float extra = 0.0f;
            for (int c = 2; c < channels; ++c) extra += src[c];
            extra *= 0.5f;
            folded[size_t(f) * 2] = std::clamp(src[0] + extra, -1.0f, 1.0f);
            folded[size_t(f) * 2 + 1] = std::clamp(src[1] + extra, -1.0f, 1.0f);
        }
        in = folded;
    }

    ALuint id = 0;
    // Reading the error also clears it, so an older failure is not blamed on alGenBuffers.
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    if (floatBuffers) {
        alBufferData(id, outChannels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32, in.data(),
                     ALsizei(in.size() * sizeof(float)), clip.frequency());
    } else {
        // Without float buffers, samples become 16-bit: 1.0 gives 32767, -1.0 gives -32767 and 0.5
        // rounds to 16384. Clamping first keeps the conversion from overflowing.
        std::vector<std::int16_t> pcm(in.size());
        std::transform(in.begin(), in.end(), pcm.begin(), [](float s) {
            return std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        });
        alBufferData(id, outChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                     ALsizei(pcm.size() * sizeof(std::int16_t)), clip.frequency());
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    return id;
}

// Each successful call must be matched by one release of the same clip id. A failed upload is not
// remembered, so the next attempt tries again.
ALuint OpenAlDevice::Impl::acquire(const AudioClip& clip) {
    auto it = buffers.find(clip.id());
    if (it == buffers.end()) {
        ALuint id = upload(clip);
        if (id == 0) {
            Log::warning("Cannot play audio clip '" + clip.name() + "' on the sound device");
            return 0;
        }
        // Starts at zero users because the increment below serves both a new buffer and one
        // already uploaded.
        it = buffers.emplace(clip.id(), Buffer{id, 0}).first;
    }
    ++it->second.users;
    return it->second.id;
}

// The last user deletes the AL buffer. An unknown id is ignored.
void OpenAlDevice::Impl::release(std::uint64_t clipId) {
    auto it = buffers.find(clipId);
    if (it == buffers.end() || --it->second.users > 0) return;
    alDeleteBuffers(1, &it->second.id);
    buffers.erase(it);
}

// The order matters: AL refuses to change the buffer of a playing source, and refuses to delete a
// buffer still attached to one. Loop, pitch and volume stay as they were, so they carry over to
// the next clip.
void OpenAlDevice::Impl::detach(Source& s) {
    alSourceStop(s.id);
    alSourcei(s.id, AL_BUFFER, 0);
    if (s.clipId != 0) release(s.clipId);
    s.clipId = 0;
    s.length = 0.0;
}

// For a clip of 10 s, -1 becomes 0; 23 wraps to 3 when looping and is refused otherwise, as is
// exactly 10. Callers check clipId first, since a detached source has length 0 and fmod needs a
// non-zero divisor.
bool OpenAlDevice::Impl::clampOffset(const Source& s, double& seconds) {
    seconds = std::max(seconds, 0.0);
    if (seconds < s.length) return true;
    if (!s.loop) return false;
    seconds = std::fmod(seconds, s.length);
    return true;
}

OpenAlDevice::OpenAlDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<OpenAlDevice> OpenAlDevice::open(std::string* error) {
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return nullptr;
    };
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return fail("OpenAL could not open an output device");
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        alcCloseDevice(device);
        return fail("OpenAL could not create a context on the output device");
    }

    auto impl = std::make_unique<Impl>();
    impl->device = device;
    impl->context = context;
    // Extension queries and alGetProcAddress work on the current context, so this comes before
    // them.
    impl->makeCurrent();
    impl->floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32");
    if (alIsExtensionPresent("AL_SOFT_source_latency"))
        impl->getSourcedv = reinterpret_cast<LPALGETSOURCEDVSOFT>(alGetProcAddress("alGetSourcedvSOFT"));
    // The clock is taken only where the latency function was found too. clockedPosition relies on
    // this: it checks getInteger64v alone and then calls getSourcedv.
    if (impl->getSourcedv && alcIsExtensionPresent(device, "ALC_SOFT_device_clock"))
        impl->getInteger64v =
            reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    impl->name = name ? name : "OpenAL";
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl)));
}

// Teardown runs from the inside out: sources let go of their buffers, then buffers, context and
// device go. The context is made non-current before it is destroyed, as ALC requires.
OpenAlDevice::~OpenAlDevice() {
    impl_->makeCurrent();
    for (auto& s : impl_->sources) {
        if (!s.alive) continue;
        impl_->detach(s);
        alDeleteSources(1, &s.id);
    }
    for (auto& [clipId, buffer] : impl_->buffers) alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

std::string OpenAlDevice::name() const { return impl_->name; }
bool OpenAlDevice::hasLatencyQuery() const { return impl_->getSourcedv != nullptr; }
bool OpenAlDevice::hasDeviceClock() const { return impl_->getInteger64v != nullptr; }
bool OpenAlDevice::hasFloatBuffers() const { return impl_->floatBuffers; }

// Returns -1 when AL has no source to give; find rejects that number, so later calls with it do
// nothing.
int OpenAlDevice::createVoice() {
    impl_->makeCurrent();
    ALuint id = 0;
    alGetError();
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) return -1;
    // Music and effects play as they are: no position, no distance fall-off.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);

    int voice;
    if (!impl_->freeSources.empty()) {
        voice = impl_->freeSources.back();
        impl_->freeSources.pop_back();
    } else {
        voice = int(impl_->sources.size());
        impl_->sources.emplace_back();
    }
    // Overwrites the whole slot, so a reused number starts with no clip, no loop and pitch 1,
    // matching a fresh AL source.
    impl_->sources[size_t(voice)] = Impl::Source{id, true, 0, 0.0, false};
    return voice;
}

// Clearing the slot marks it dead, so calls with the old number are ignored until createVoice
// hands that number out again.
void OpenAlDevice::destroyVoice(int voice) {
    Impl::Source* s = impl_->find(voice);
    if (!s) return;
    impl_->detach(*s);
    alDeleteSources(1, &s->id);
    *s = Impl::Source{};
    impl_->freeSources.push_back(voice);
}

// The old clip is dropped first, so a null or empty clip, or a failed upload, leaves the voice
// with nothing attached and play does nothing.
void OpenAlDevice::setClip(int voice, const std::shared_ptr<AudioClip>& clip) {
    Impl::Source* s = impl_->find(voice);
    if (!s) return;
    impl_->detach(*s);
    if (!clip || clip->frameCount() == 0) return;
    ALuint buffer = impl_->acquire(*clip);
    if (buffer == 0) return;
    alSourcei(s->id, AL_BUFFER, ALint(buffer));
    s->clipId = clip->id();
    s->length = clip->lengthSeconds();
}

// The pitch is also kept here because position needs it to turn latency into clip time.
void OpenAlDevice::setPitch(int voice, float pitch) {
    if (Impl::Source* s = impl_->find(voice)) {
        s->pitch = pitch;
        alSourcef(s->id, AL_PITCH, pitch);
    }
}

void OpenAlDevice::setVolume(int voice, float volume) {
    if (Impl::Source* s = impl_->find(voice)) alSourcef(s->id, AL_GAIN, volume);
}

// The flag is also kept here for clampOffset and position, which treat the ends of a looping clip
// differently.
void OpenAlDevice::setLoop(int voice, bool loop) {
    if (Impl::Source* s = impl_->find(voice)) {
        s->loop = loop;
        alSourcei(s->id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

// Starts at the given offset even after a pause; it does not resume. An offset past the end of a
// clip that does not loop leaves the voice rewound and silent.
void OpenAlDevice::play(int voice, double seconds) {
    Impl::Source* s = impl_->find(voice);
    if (!s || s->clipId == 0) return;
    // Rewinding first makes the offset apply to this start, whatever state the source was in.
    alSourceRewind(s->id);
    if (!Impl::clampOffset(*s, seconds)) return;
    alSourcef(s->id, AL_SEC_OFFSET, ALfloat(seconds));
    alSourcePlay(s->id);
}

void OpenAlDevice::pause(int voice) {
    if (Impl::Source* s = impl_->find(voice)) alSourcePause(s->id);
}

void OpenAlDevice::stop(int voice) {
    if (Impl::Source* s = impl_->find(voice)) alSourceStop(s->id);
}

// Unlike play, this does not start a source. Landing at or past the end of a clip that does not
// loop stops it.
void OpenAlDevice::seek(int voice, double seconds) {
    Impl::Source* s = impl_->find(voice);
    if (!s || s->clipId == 0) return;
    if (Impl::clampOffset(*s, seconds))
        alSourcef(s->id, AL_SEC_OFFSET, ALfloat(seconds));
    else
        alSourceStop(s->id);
}

// With the latency query, an offset of 2.0 s, a latency of 0.05 s and pitch 2 give 1.9 s. At pitch
// 1, an offset of 0.02 s in a 10 s loop gives -0.03, which becomes 9.97. Without looping, the
// result can be below 0 just after a start from the beginning.
DevicePosition OpenAlDevice::position(int voice) {
    Impl::Source* s = impl_->find(voice);
    if (!s || s->clipId == 0) return {};
    ALint state = AL_STOPPED;
    alGetSourcei(s->id, AL_SOURCE_STATE, &state);
    DevicePosition at;
    at.playing = state == AL_PLAYING;
    if (impl_->getSourcedv) {
        // What is heard lags what was mixed by the device's buffer.
        ALdouble offsetAndLatency[2] = {0.0, 0.0};
        impl_->getSourcedv(s->id, AL_SEC_OFFSET_LATENCY_SOFT, offsetAndLatency);
        // The latency is in seconds of output; a pitched voice covers more of its clip in it.
        at.seconds = offsetAndLatency[0] - offsetAndLatency[1] * double(s->pitch);
        // Kept so that outputLatency can answer without a query of its own when there is no device
        // clock.
        impl_->latency = offsetAndLatency[1];
        // Just past the seam of a loop, what is heard is still the end of the clip.
        if (s->loop && at.seconds < 0.0) at.seconds += s->length;
    } else {
        ALfloat offset = 0.0f;
        alGetSourcef(s->id, AL_SEC_OFFSET, &offset);
        at.seconds = offset;
    }
    return at;
}

// Tries the device's figure, then the last latency seen by position, then a query on a live
// source. Gives 0 when none of them can answer.
double OpenAlDevice::outputLatency() {
    if (impl_->getInteger64v) {
        // The device's own figure: the per-source query shaves off a mix that lands between its
        // two reads, which only means something beside that read's offset.
        impl_->makeCurrent();
        ALCint64SOFT ns = 0;
        impl_->getInteger64v(impl_->device, ALC_DEVICE_LATENCY_SOFT, 1, &ns);
        if (alcGetError(impl_->device) == ALC_NO_ERROR && ns >= 0) return double(ns) * 1e-9;
    }
    if (!impl_->getSourcedv) return 0.0;
    if (impl_->latency >= 0.0) return impl_->latency;
    // The latency is the device's, whatever the source's state: any live source can ask.
    for (const Impl::Source& s : impl_->sources) {
        if (!s.alive) continue;
        impl_->makeCurrent();
        ALdouble offsetAndLatency[2] = {0.0, 0.0};
        impl_->getSourcedv(s.id, AL_SEC_OFFSET_LATENCY_SOFT, offsetAndLatency);
        if (alGetError() == AL_NO_ERROR) impl_->latency = offsetAndLatency[1];
        break;
    }
    // With no live source, or after a failed query, latency is still -1, and the caller gets 0
    // instead.
    return std::max(impl_->latency, 0.0);
}

// Pairs the device clock with the host's steady clock, both in seconds, so that times on one can
// be related to the other.
std::optional<DeviceClock> OpenAlDevice::clock() {
    if (!impl_->getInteger64v) return std::nullopt;
    impl_->makeCurrent();
    ALCint64SOFT ns = 0;
    impl_->getInteger64v(impl_->device, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
    // The host time is taken after the read, so a reading is never placed earlier than it was.
    auto host = std::chrono::steady_clock::now().time_since_epoch();
    // Checked only after the host time is taken, so the check adds no delay between the two
    // readings.
    if (alcGetError(impl_->device) != ALC_NO_ERROR) return std::nullopt;
    return DeviceClock{double(ns) * 1e-9, std::chrono::duration<double>(host).count()};
}

// The offset and the device clock come from one query, so they belong to the same moment. Unlike
// position, the offset is not corrected for latency.
std::optional<ClockedPosition> OpenAlDevice::clockedPosition(int voice) {
    if (!impl_->getInteger64v) return std::nullopt;
    Impl::Source* s = impl_->find(voice);
    if (!s || s->clipId == 0) return std::nullopt;
    alGetError();
    ALint state = AL_STOPPED;
    alGetSourcei(s->id, AL_SOURCE_STATE, &state);
    ALdouble offsetAndClock[2] = {0.0, 0.0};
    impl_->getSourcedv(s->id, AL_SEC_OFFSET_CLOCK_SOFT, offsetAndClock);
    if (alGetError() != AL_NO_ERROR) return std::nullopt;
    return ClockedPosition{state == AL_PLAYING, offsetAndClock[0], offsetAndClock[1]};
}

}  // namespace engine
