#include "engine/audio/backend/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

// A long clip plays from a small ring of buffers that a worker keeps full, never from one buffer
// holding the whole song. Each buffer is a few dozen milliseconds; the ring holds half a second
// and more, so the worker can be late by that much before anything is heard missing.
constexpr std::int64_t kStreamBufferFrames = 4096;
constexpr int kStreamRing = 8;
// Queued at a start or seek on the caller's thread, so the source starts at once; the worker
// tops the ring up right after.
constexpr int kStreamPrime = 2;
constexpr std::int64_t kStreamLeadIn = 32;

// Interleaved floats as the format the source takes: mono or stereo (the rest folded into left
// and right), as float or 16-bit.
struct PcmBlock {
    std::vector<float> folded;
    std::vector<std::int16_t> pcm;
    ALenum format = 0;
    const void* data = nullptr;
    ALsizei bytes = 0;

    void make(const float* in, std::int64_t frames, int channels, bool floatBuffers) {
        const int outChannels = channels == 1 ? 1 : 2;
        if (channels > 2) {
            folded.resize(size_t(frames) * 2);
            for (std::int64_t f = 0; f < frames; ++f) {
                const float* src = in + f * channels;
                float extra = 0.0f;
                for (int c = 2; c < channels; ++c) extra += src[c];
                extra *= 0.5f;
                folded[size_t(f) * 2] = std::clamp(src[0] + extra, -1.0f, 1.0f);
                folded[size_t(f) * 2 + 1] = std::clamp(src[1] + extra, -1.0f, 1.0f);
            }
            in = folded.data();
        }
        const size_t count = size_t(frames) * size_t(outChannels);
        if (floatBuffers) {
            format = outChannels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
            data = in;
            bytes = ALsizei(count * sizeof(float));
        } else {
            pcm.resize(count);
            std::transform(in, in + count, pcm.begin(), [](float v) {
                return std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
            });
            format = outChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
            data = pcm.data();
            bytes = ALsizei(count * sizeof(std::int16_t));
        }
    }
};

}  // namespace

struct OpenAlDevice::Impl {
    // One streamed voice. The caller's thread starts, seeks and reads it; the worker refills it.
    // Every field is under `mutex`, and so is every change to the source's queue, so a position
    // read always matches the buffers it counts through.
    struct Stream {
        std::mutex mutex;
        std::condition_variable opened;
        ALuint source = 0;
        std::shared_ptr<AudioClip> clip;
        std::unique_ptr<AudioStream> reader;
        bool tried = false;  // the reader was opened (or failed to)
        struct Queued {
            ALuint id;
            std::int64_t first;  // clip frame it starts at
            std::int64_t frames;
        };
        std::deque<Queued> queued;
        std::vector<ALuint> spare;
        std::int64_t next = 0;  // clip frame the next buffer starts at
        std::int64_t length = 0;
        int frequency = 1;
        bool loop = false;
        bool running = false;  // started and neither paused nor stopped since
        bool ended = false;    // a clip that does not loop: its last frame is queued
        bool broken = false;   // the file failed: silence from there
        bool warned = false;
        double last = 0.0;  // the position last read while it played
        std::vector<float> scratch;
        PcmBlock block;
    };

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
    LPALSOURCEDSOFT sourced = nullptr;
    LPALCGETINTEGER64VSOFT getInteger64v = nullptr;  // the device clock
    bool floatBuffers = false;
    double latency = -1.0;  // last reported, -1 before any
    std::string name;
    std::unordered_map<std::uint64_t, Buffer> buffers;
    std::vector<Source> sources;
    std::vector<int> freeSources;
    // Streams by voice (null: the voice plays a static buffer or nothing).
    std::vector<std::shared_ptr<Stream>> streamOf;

    // The worker: refills streams, opens their files, and deletes what voices let go of, so none
    // of that lands on a frame. Absent for a loopback device (tests pump it by hand).
    std::mutex workMutex;
    std::condition_variable wake;
    std::vector<std::shared_ptr<Stream>> streams;
    std::vector<std::shared_ptr<Stream>> retiredStreams;
    std::vector<ALuint> retiredBuffers;
    bool quit = false;
    std::thread worker;
    double streamAbove = AudioClip::kStreamSeconds;

    void startWorker();
    void stopWorker();
    void workerLoop();
    // One round of the worker's work, on whichever thread calls it.
    void service();
    void serviceStream(Stream& s);
    // Under s.mutex: the reader open, waiting for the worker if it is opening it.
    bool ensureReader(Stream& s, std::unique_lock<std::mutex>& lock);
    bool fillOne(Stream& s);
    void unqueueProcessed(Stream& s);
    void clearQueue(Stream& s);
    void startStream(Stream& s, double seconds, bool play);
    double streamSeconds(const Stream& s, double queueSeconds) const;
    DevicePosition streamPosition(Stream& s, float pitch);
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    void notify() { wake.notify_one(); }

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

ALuint OpenAlDevice::Impl::upload(const AudioClip& clip) const {
    auto in = clip.samples();
    // OpenAL without extensions takes mono or stereo only: the rest is folded into left and right.
    PcmBlock block;
    block.make(in.data(), clip.frameCount(), clip.channels(), floatBuffers);

    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(id, block.format, block.data, block.bytes, clip.frequency());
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

void OpenAlDevice::Impl::release(std::uint64_t clipId) {
    auto it = buffers.find(clipId);
    if (it == buffers.end() || --it->second.users > 0) return;
    // Freeing a buffer gives its pages back to the system: the worker's job, not the frame's.
    {
        std::lock_guard lock(workMutex);
        retiredBuffers.push_back(it->second.id);
    }
    notify();
    buffers.erase(it);
}

void OpenAlDevice::Impl::detach(Source& s) {
    alSourceStop(s.id);
    const int voice = int(&s - sources.data());
    if (voice >= 0 && voice < int(streamOf.size()) && streamOf[size_t(voice)]) {
        std::shared_ptr<Stream> st = std::move(streamOf[size_t(voice)]);
        {
            std::lock_guard lock(st->mutex);
            st->running = false;
            clearQueue(*st);
        }
        {
            std::lock_guard lock(workMutex);
            std::erase(streams, st);
            retiredStreams.push_back(std::move(st));
        }
        notify();
    }
    alSourcei(s.id, AL_BUFFER, 0);
    if (s.clipId != 0) release(s.clipId);
    s.clipId = 0;
    s.length = 0.0;
}

void OpenAlDevice::Impl::startWorker() {
    worker = std::thread([this] { workerLoop(); });
}

void OpenAlDevice::Impl::stopWorker() {
    if (!worker.joinable()) return;
    {
        std::lock_guard lock(workMutex);
        quit = true;
    }
    wake.notify_one();
    worker.join();
}

void OpenAlDevice::Impl::workerLoop() {
    // This thread's own current context: another device in the process may take the global one.
    auto setThreadContext =
        reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(device, "alcSetThreadContext"));
    if (setThreadContext) setThreadContext(context);
    std::unique_lock lock(workMutex);
    while (!quit) {
        lock.unlock();
        service();
        lock.lock();
        // Woken for new work; otherwise often enough that a ring never runs dry.
        wake.wait_for(lock, std::chrono::milliseconds(10));
    }
    lock.unlock();
    service();
    if (setThreadContext) setThreadContext(nullptr);
}

void OpenAlDevice::Impl::service() {
    std::vector<std::shared_ptr<Stream>> live, retired;
    std::vector<ALuint> dead;
    {
        std::lock_guard lock(workMutex);
        live = streams;
        retired.swap(retiredStreams);
        dead.swap(retiredBuffers);
    }
    for (auto& st : live) serviceStream(*st);
    for (auto& st : retired) {
        std::lock_guard lock(st->mutex);
        if (!st->spare.empty()) alDeleteBuffers(ALsizei(st->spare.size()), st->spare.data());
        st->spare.clear();
        st->reader.reset();
    }
    if (!dead.empty()) alDeleteBuffers(ALsizei(dead.size()), dead.data());
}

bool OpenAlDevice::Impl::ensureReader(Stream& s, std::unique_lock<std::mutex>& lock) {
    if (!s.tried) {
        s.tried = true;
        std::string why;
        s.reader = s.clip->openStream(&why);
        if (!s.reader) {
            Log::warning("Cannot stream audio clip '" + s.clip->name() + "': " + why);
            s.broken = s.warned = true;
        }
        s.opened.notify_all();
    }
    (void)lock;
    return s.reader != nullptr;
}

void OpenAlDevice::Impl::serviceStream(Stream& s) {
    std::unique_lock lock(s.mutex);
    if (!s.tried) ensureReader(s, lock);
    if (!s.running) return;
    unqueueProcessed(s);
    while (!s.ended && !s.spare.empty() && fillOne(s)) {
    }
    ALint state = AL_STOPPED;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    // Ran dry (the machine stalled longer than the ring lasts): go on from what is queued now.
    if (state == AL_STOPPED && !s.queued.empty()) alSourcePlay(s.source);
}

void OpenAlDevice::Impl::unqueueProcessed(Stream& s) {
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed && !s.queued.empty(); ++i) {
        ALuint id = s.queued.front().id;
        alSourceUnqueueBuffers(s.source, 1, &id);
        s.spare.push_back(id);
        s.queued.pop_front();
    }
}

void OpenAlDevice::Impl::clearQueue(Stream& s) {
    alSourceStop(s.source);
    // A stopped source lets go of every buffer it has queued.
    alSourcei(s.source, AL_BUFFER, 0);
    for (const auto& q : s.queued) s.spare.push_back(q.id);
    s.queued.clear();
}

bool OpenAlDevice::Impl::fillOne(Stream& s) {
    if (s.next >= s.length) {
        if (!s.loop) {
            s.ended = true;
            return false;
        }
        // Round to the start: the next buffer follows the last one with nothing between.
        s.next = 0;
        if (s.reader && !s.reader->seek(0)) s.broken = true;
    }
    const std::int64_t count = std::min(kStreamBufferFrames, s.length - s.next);
    const int channels = s.clip->channels();
    s.scratch.resize(size_t(count) * size_t(channels));
    std::int64_t got = 0;
    if (!s.broken && s.reader) {
        got = s.reader->read(s.scratch.data(), count);
        if (got < count) {
            s.broken = true;
            if (!s.warned) {
                s.warned = true;
                std::string why = s.reader->error();
                Log::warning("Audio clip '" + s.clip->name() + "' cannot be read past " +
                             std::to_string(double(s.next + got) / s.frequency) + " s of its " +
                             std::to_string(double(s.length) / s.frequency) + " s; silent from there" +
                             (why.empty() ? std::string() : " (" + why + ")"));
            }
        }
    }
    // Past a fault: silence to the clip's end, so its clock and its end stay where they were.
    std::fill(s.scratch.begin() + got * channels, s.scratch.end(), 0.0f);
    s.block.make(s.scratch.data(), count, channels, floatBuffers);
    ALuint id = s.spare.back();
    alGetError();
    alBufferData(id, s.block.format, s.block.data, s.block.bytes, s.frequency);
    alSourceQueueBuffers(s.source, 1, &id);
    if (alGetError() != AL_NO_ERROR) return false;
    s.spare.pop_back();
    s.queued.push_back({id, s.next, count});
    s.next += count;
    if (!s.loop && s.next >= s.length) s.ended = true;
    return true;
}

void OpenAlDevice::Impl::startStream(Stream& s, double seconds, bool play) {
    std::unique_lock lock(s.mutex);
    clearQueue(s);
    s.running = false;
    if (!ensureReader(s, lock) && !s.broken) return;
    // The same point a static buffer would take, to the sample and the fraction of one.
    const double at = double(ALfloat(seconds)) * s.frequency;
    const std::int64_t frame =
        std::clamp<std::int64_t>(std::int64_t(std::floor(at)), 0, std::max<std::int64_t>(s.length - 1, 0));
    // A few frames before the point go first, as they lie before it in a static buffer: the
    // resampler reads them, and a start inside a buffer fades in, not with a click.
    const std::int64_t first = std::max<std::int64_t>(frame - kStreamLeadIn, 0);
    s.next = first;
    s.ended = false;
    s.broken = s.reader == nullptr;
    if (s.reader && !s.reader->seek(first)) s.broken = true;
    for (int i = 0; i < kStreamPrime && !s.ended && !s.spare.empty(); ++i)
        if (!fillOne(s)) break;
    if (s.queued.empty()) return;
    // In frames, fraction and all: seconds would round the whole frames off by one.
    const double offset = std::max(at, 0.0) - double(first);
    if (sourced)
        sourced(s.source, AL_SAMPLE_OFFSET, offset);
    else
        alSourcef(s.source, AL_SAMPLE_OFFSET, ALfloat(offset));
    s.last = double(frame) / s.frequency;
    s.running = true;
    if (play) alSourcePlay(s.source);
    lock.unlock();
    notify();
}

DevicePosition OpenAlDevice::Impl::streamPosition(Stream& s, float pitch) {
    std::lock_guard lock(s.mutex);
    ALint state = AL_STOPPED;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    DevicePosition at;
    if (state != AL_PLAYING && state != AL_PAUSED) {
        // Played out, or ran dry for a moment (then still playing, where it last was).
        at.playing = s.running && !s.ended;
        if (!at.playing) s.running = false;
        at.seconds = s.last;
        return at;
    }
    at.playing = state == AL_PLAYING;
    double latency = 0.0, offset = 0.0;
    if (getSourcedv) {
        ALdouble offsetAndLatency[2] = {0.0, 0.0};
        getSourcedv(s.source, AL_SEC_OFFSET_LATENCY_SOFT, offsetAndLatency);
        offset = offsetAndLatency[0];
        latency = offsetAndLatency[1];
        this->latency = latency;
    } else {
        ALfloat f = 0.0f;
        alGetSourcef(s.source, AL_SEC_OFFSET, &f);
        offset = f;
    }
    at.seconds = streamSeconds(s, offset) - latency * double(pitch);
    if (s.loop && at.seconds < 0.0) at.seconds += double(s.length) / s.frequency;
    s.last = at.seconds;
    return at;
}

double OpenAlDevice::Impl::streamSeconds(const Stream& s, double queueSeconds) const {
    // The source counts from the first buffer still queued; each buffer knows its clip frame.
    double frames = queueSeconds * s.frequency;
    for (const auto& q : s.queued) {
        if (frames < double(q.frames)) return (double(q.first) + frames) / s.frequency;
        frames -= double(q.frames);
    }
    return double(s.next) / s.frequency;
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

namespace {
std::unique_ptr<OpenAlDevice> fail(std::string* error, const char* why) {
    if (error) *error = why;
    return nullptr;
}
}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::open(std::string* error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return fail(error, "OpenAL could not open an output device");
    // No effect sends: the game mixes dry, and every voice the context sets up front carries room
    // for each send it offers.
    const ALCint attrs[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context) {
        alcCloseDevice(device);
        return fail(error, "OpenAL could not create a context on the output device");
    }
    auto d = make(device, context);
    d->impl_->startWorker();
    return d;
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::openLoopback(int frequency, std::string* error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return fail(error, "OpenAL has no loopback device");
    auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = openLoop ? openLoop(nullptr) : nullptr;
    if (!device) return fail(error, "OpenAL could not open a loopback device");
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            frequency,
                            0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context) {
        alcCloseDevice(device);
        return fail(error, "OpenAL could not create a loopback context");
    }
    auto d = make(device, context);
    d->impl_->renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
    return d;
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::make(void* deviceHandle, void* contextHandle) {
    auto* device = static_cast<ALCdevice*>(deviceHandle);
    auto impl = std::make_unique<Impl>();
    impl->device = device;
    impl->context = static_cast<ALCcontext*>(contextHandle);
    impl->makeCurrent();
    impl->floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32");
    if (alIsExtensionPresent("AL_SOFT_source_latency")) {
        impl->getSourcedv = reinterpret_cast<LPALGETSOURCEDVSOFT>(alGetProcAddress("alGetSourcedvSOFT"));
        impl->sourced = reinterpret_cast<LPALSOURCEDSOFT>(alGetProcAddress("alSourcedSOFT"));
    }
    if (impl->getSourcedv && alcIsExtensionPresent(device, "ALC_SOFT_device_clock"))
        impl->getInteger64v =
            reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    impl->name = name ? name : "OpenAL";
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl)));
}

OpenAlDevice::~OpenAlDevice() {
    impl_->stopWorker();
    impl_->makeCurrent();
    for (auto& s : impl_->sources) {
        if (!s.alive) continue;
        impl_->detach(s);
        alDeleteSources(1, &s.id);
    }
    impl_->service();  // what the voices let go of
    for (auto& [clipId, buffer] : impl_->buffers) alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

void OpenAlDevice::setStreamAbove(double seconds) { impl_->streamAbove = seconds; }

void OpenAlDevice::pumpStreams() {
    impl_->makeCurrent();
    impl_->service();
}

bool OpenAlDevice::render(float* out, int frames) {
    if (!impl_->renderSamples) return false;
    impl_->makeCurrent();
    impl_->renderSamples(impl_->device, out, frames);
    return true;
}

bool OpenAlDevice::streams(int voice) const {
    return voice >= 0 && voice < int(impl_->streamOf.size()) && impl_->streamOf[size_t(voice)] != nullptr;
}

std::string OpenAlDevice::name() const { return impl_->name; }
bool OpenAlDevice::hasLatencyQuery() const { return impl_->getSourcedv != nullptr; }
bool OpenAlDevice::hasDeviceClock() const { return impl_->getInteger64v != nullptr; }
bool OpenAlDevice::hasFloatBuffers() const { return impl_->floatBuffers; }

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
    impl_->sources[size_t(voice)] = Impl::Source{id, true, 0, 0.0, false};
    if (impl_->streamOf.size() < impl_->sources.size()) impl_->streamOf.resize(impl_->sources.size());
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

void OpenAlDevice::setClip(int voice, const std::shared_ptr<AudioClip>& clip) {
    Impl::Source* s = impl_->find(voice);
    if (!s) return;
    impl_->detach(*s);
    if (!clip || clip->frameCount() == 0) return;
    if (clip->lengthSeconds() >= impl_->streamAbove) {
        // A long clip: a ring of buffers the worker fills from the file; it opens it first.
        auto st = std::make_shared<Impl::Stream>();
        st->source = s->id;
        st->clip = clip;
        st->length = clip->frameCount();
        st->frequency = clip->frequency();
        st->loop = s->loop;
        st->spare.resize(kStreamRing);
        alGetError();
        alGenBuffers(kStreamRing, st->spare.data());
        if (alGetError() != AL_NO_ERROR) {
            Log::warning("Cannot play audio clip '" + clip->name() + "' on the sound device");
            return;
        }
        // The queue loops by itself being refilled from the start, never by the source.
        alSourcei(s->id, AL_LOOPING, AL_FALSE);
        impl_->streamOf[size_t(voice)] = st;
        {
            std::lock_guard lock(impl_->workMutex);
            impl_->streams.push_back(st);
        }
        impl_->notify();
        s->clipId = clip->id();
        s->length = clip->lengthSeconds();
        return;
    }
    ALuint buffer = impl_->acquire(*clip);
    if (buffer == 0) return;
    alSourcei(s->id, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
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

void OpenAlDevice::setLoop(int voice, bool loop) {
    if (Impl::Source* s = impl_->find(voice)) {
        s->loop = loop;
        if (auto& st = impl_->streamOf[size_t(voice)]) {
            std::lock_guard lock(st->mutex);
            st->loop = loop;
            if (loop) st->ended = false;
            return;
        }
        alSourcei(s->id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void OpenAlDevice::play(int voice, double seconds) {
    Impl::Source* s = impl_->find(voice);
    if (!s || s->clipId == 0) return;
    if (auto& st = impl_->streamOf[size_t(voice)]) {
        if (Impl::clampOffset(*s, seconds))
            impl_->startStream(*st, seconds, true);
        else
            stop(voice);
        return;
    }
    // Rewinding first makes the offset apply to this start, whatever state the source was in.
    alSourceRewind(s->id);
    if (!Impl::clampOffset(*s, seconds)) return;
    alSourcef(s->id, AL_SEC_OFFSET, ALfloat(seconds));
    alSourcePlay(s->id);
}

void OpenAlDevice::pause(int voice) {
    Impl::Source* s = impl_->find(voice);
    if (!s) return;
    if (auto& st = impl_->streamOf[size_t(voice)]) {
        std::lock_guard lock(st->mutex);
        alSourcePause(s->id);
        st->running = false;
        return;
    }
    alSourcePause(s->id);
}

void OpenAlDevice::stop(int voice) {
    Impl::Source* s = impl_->find(voice);
    if (!s) return;
    if (auto& st = impl_->streamOf[size_t(voice)]) {
        std::lock_guard lock(st->mutex);
        impl_->clearQueue(*st);
        st->running = false;
        st->last = 0.0;
        return;
    }
    alSourceStop(s->id);
}

void OpenAlDevice::seek(int voice, double seconds) {
    Impl::Source* s = impl_->find(voice);
    if (!s || s->clipId == 0) return;
    if (auto& st = impl_->streamOf[size_t(voice)]) {
        ALint state = AL_STOPPED;
        alGetSourcei(s->id, AL_SOURCE_STATE, &state);
        if (Impl::clampOffset(*s, seconds))
            impl_->startStream(*st, seconds, state != AL_PAUSED);
        else
            stop(voice);
        return;
    }
    if (Impl::clampOffset(*s, seconds))
        alSourcef(s->id, AL_SEC_OFFSET, ALfloat(seconds));
    else
        alSourceStop(s->id);
}

DevicePosition OpenAlDevice::position(int voice) {
    Impl::Source* s = impl_->find(voice);
    if (!s || s->clipId == 0) return {};
    if (auto& st = impl_->streamOf[size_t(voice)]) return impl_->streamPosition(*st, s->pitch);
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

std::optional<ClockedPosition> OpenAlDevice::clockedPosition(int voice) {
    if (!impl_->getInteger64v) return std::nullopt;
    Impl::Source* s = impl_->find(voice);
    if (!s || s->clipId == 0) return std::nullopt;
    // The source's state and its offset with the device clock's time, read together.
    ALint state = AL_STOPPED;
    ALdouble offsetAndClock[2] = {0.0, 0.0};
    auto read = [&] {
        alGetError();
        alGetSourcei(s->id, AL_SOURCE_STATE, &state);
        impl_->getSourcedv(s->id, AL_SEC_OFFSET_CLOCK_SOFT, offsetAndClock);
        return alGetError() == AL_NO_ERROR;
    };
    if (auto& st = impl_->streamOf[size_t(voice)]) {
        std::lock_guard lock(st->mutex);
        if (!read()) return std::nullopt;
        if (state == AL_PLAYING || state == AL_PAUSED)
            return ClockedPosition{state == AL_PLAYING, impl_->streamSeconds(*st, offsetAndClock[0]),
                                   offsetAndClock[1]};
        // Ran dry for a moment: the untimed reading says where it stands.
        if (st->running && !st->ended) return std::nullopt;
        return ClockedPosition{false, 0.0, offsetAndClock[1]};
    }
    if (!read()) return std::nullopt;
    return ClockedPosition{state == AL_PLAYING, offsetAndClock[0], offsetAndClock[1]};
}

}  // namespace engine
