/*
 * Turns sound files into interleaved floats and back through libsndfile, in pieces or whole.
 * SndfileStream keeps one handle open, and its read and seek move the handle and position_
 * together. SndfileCodec's decode and encode open a handle per call and close it before returning.
 * A failed open, decode or encode gives a null, empty or false result and puts the reason in the
 * caller's string if there is one.
 */
#include "engine/audio/backend/SndfileCodec.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/audio/AudioStream.h"

namespace engine {

namespace {

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

void setError(std::string* error, std::string msg) {
    if (error) *error = std::move(msg);
}

// Container and sample encoding share one int. A value outside the enum gives 0, which encode then
// has refused by sf_format_check.
int sndfileFormat(AudioFileFormat format) {
    switch (format) {
        case AudioFileFormat::Wav16:
            return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case AudioFileFormat::WavFloat:
            return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        case AudioFileFormat::Flac16:
            return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case AudioFileFormat::OggVorbis:
            return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    }
    return 0;
}

}  // namespace

std::unique_ptr<SndfileStream> SndfileStream::open(const std::string& path, std::string* error,
                                                   AudioOpenFault* fault) {
    SF_INFO info{};
    SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        if (fault) {
            // A failed open leaves no handle to ask, so the code and text of the failure are read
            // with null.
            const int code = sf_error(nullptr);
            *fault = code == SF_ERR_MALFORMED_FILE         ? AudioOpenFault::Damaged
                     : code == SF_ERR_UNSUPPORTED_ENCODING ? AudioOpenFault::Unsupported
                                                           : AudioOpenFault::NotAudio;
        }
        setError(error, sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        setError(error, "no channels or no sample rate");
        return nullptr;
    }
    std::unique_ptr<SndfileStream> s(new SndfileStream());
    // Ownership moves to the stream here, and its destructor closes the handle; until now an early
    // return closed it through SndfilePtr.
    s->file_ = file.release();
    s->channels_ = info.channels;
    s->frequency_ = info.samplerate;
    // Unseekable streams report the largest count there is: as good as no count.
    s->frames_ = info.frames >= 0 && info.frames < (sf_count_t(1) << 40) ? std::int64_t(info.frames) : -1;
    return s;
}

namespace {
// A tag as one printable line of at most 120 bytes: it is shown on a card.
std::string tag(void* file, int which) {
    const char* s = sf_get_string(static_cast<SNDFILE*>(file), which);
    std::string out = s ? s : "";
    // Breaks and tabs are dropped, not replaced by a space, so "A\nB" becomes "AB".
    out.erase(
        std::remove_if(out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }),
        out.end());
    if (out.size() > 120) out.resize(120);
    return out;
}
}  // namespace

std::string SndfileStream::title() const { return tag(file_, SF_STR_TITLE); }
std::string SndfileStream::artist() const { return tag(file_, SF_STR_ARTIST); }

SndfileStream::~SndfileStream() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
}

std::int64_t SndfileStream::read(float* out, std::int64_t frames) {
    // Counts are in frames, not floats: 100 stereo frames fill 200 floats of `out`.
    sf_count_t got = sf_readf_float(static_cast<SNDFILE*>(file_), out, sf_count_t(frames));
    if (got <= 0) return 0;
    position_ += got;
    return got;
}

bool SndfileStream::seek(std::int64_t frame) {
    // A refused seek returns before position_ is touched, so it keeps its last value.
    sf_count_t at = sf_seek(static_cast<SNDFILE*>(file_), sf_count_t(frame), SEEK_SET);
    if (at < 0) return false;
    position_ = at;
    return true;
}

std::string SndfileStream::error() const {
    auto* f = static_cast<SNDFILE*>(file_);
    return sf_error(f) != SF_ERR_NO_ERROR ? std::string(sf_strerror(f)) : std::string();
}

// The answer for a zeroed SF_INFO is ignored; the call matters because the loader opens the shared
// library on its first use.
void SndfileCodec::warmUp() {
    SF_INFO info{};
    (void)sf_format_check(&info);
}

std::optional<DecodedAudio> SndfileCodec::decode(const std::string& path, std::string* error) {
    SF_INFO info{};
    SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        setError(error, sf_strerror(nullptr));
        return std::nullopt;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        setError(error, "no channels or no sample rate");
        return std::nullopt;
    }

    DecodedAudio out;
    out.channels = info.channels;
    out.frequency = info.samplerate;
    // Trust the header's frame count only as a hint: some encoders get it wrong.
    if (info.frames > 0 && info.frames < (sf_count_t(1) << 31))
        out.samples.reserve(size_t(info.frames) * info.channels);

    constexpr sf_count_t kChunkFrames = 16384;
    std::vector<float> chunk(size_t(kChunkFrames) * info.channels);
    // Reads until nothing comes, so a wrong header count costs only memory or regrowth. 20000
    // stereo frames arrive as 16384 and 3616, and the last round appends 7232 floats.
    for (;;) {
        sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
        if (got <= 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    }
    // A count of 0 means the end or an error, and only sf_error tells them apart. On an error the
    // samples already read are discarded.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        setError(error, sf_strerror(file.get()));
        return std::nullopt;
    }
    return out;
}

bool SndfileCodec::encode(const std::string& path, const std::vector<float>& samples, int channels,
                          int frequency, AudioFileFormat format, std::string* error) {
    // The channel test comes first so that the remainder never divides by zero. Five samples in
    // stereo are refused; an empty vector passes and writes no frames.
    if (channels < 1 || frequency < 1 || samples.size() % size_t(channels) != 0) {
        setError(error, "samples are not whole frames of at least one channel");
        return false;
    }
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = frequency;
    info.format = sndfileFormat(format);
    if (!sf_format_check(&info)) {
        setError(error, "libsndfile cannot write this format");
        return false;
    }
    SndfilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) {
        setError(error, sf_strerror(nullptr));
        return false;
    }
    // In slices: the Vorbis encoder takes each write on its stack and falls over on a whole song.
    constexpr sf_count_t kChunkFrames = 4096;
    const sf_count_t frames = sf_count_t(samples.size() / size_t(channels));
    for (sf_count_t done = 0; done < frames;) {
        // The last slice is cut to what is left: 10000 frames go as 4096, 4096 and 1808.
        sf_count_t n = std::min(kChunkFrames, frames - done);
        // `done` counts frames, so it is scaled by the channels to index floats. A short write
        // counts as a failure.
        if (sf_writef_float(file.get(), samples.data() + done * channels, n) != n) {
            setError(error, sf_strerror(file.get()));
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace engine
