#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What libsndfile gives back: interleaved float samples in -1..1.
struct DecodedAudio {
    std::vector<float> samples;
    int channels = 0;
    int frequency = 0;
};

// A file opened for reading in pieces: the header at once, the samples when asked for. Not
// thread-safe; its owner serialises the calls.
enum class AudioOpenFault;

class SndfileStream {
public:
    // Null with libsndfile's reason in `error` when the file cannot be opened as a sound.
    static std::unique_ptr<SndfileStream> open(const std::string& path, std::string* error,
                                               AudioOpenFault* fault = nullptr);
    ~SndfileStream();
    SndfileStream(const SndfileStream&) = delete;
    SndfileStream& operator=(const SndfileStream&) = delete;

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // The header's count; below 0 when the header does not say.
    std::int64_t frames() const { return frames_; }
    // The file's title and artist tags, on one line each; empty when it has none.
    std::string title() const;
    std::string artist() const;

    // Interleaved floats into `out` (room for `frames` frames); how many frames came, 0 at the end
    // or on an error (see error()).
    std::int64_t read(float* out, std::int64_t frames);
    std::int64_t position() const { return position_; }
    // To `frame` from the start; false when the file cannot seek there.
    bool seek(std::int64_t frame);
    // Empty unless a read failed.
    std::string error() const;

private:
    SndfileStream() = default;
    void* file_ = nullptr;  // SNDFILE*
    int channels_ = 0;
    int frequency_ = 0;
    std::int64_t frames_ = -1;
    std::int64_t position_ = 0;
};

enum class AudioFileFormat { Wav16, WavFloat, Flac16, OggVorbis };

// The only place that talks to libsndfile. Reading serves AudioClip::load; writing serves the
// synthesiser, tests and benchmarks that need real files on disk.
class SndfileCodec {
public:
    // Opens the library now, so that the first decode does not pay for it.
    static void warmUp();

    // Whole file into memory. On failure returns nothing and puts libsndfile's reason in `error`.
    static std::optional<DecodedAudio> decode(const std::string& path, std::string* error);

    // Writes interleaved float samples; false with the reason in `error` when it cannot.
    static bool encode(const std::string& path, const std::vector<float>& samples, int channels,
                       int frequency, AudioFileFormat format, std::string* error);
};

}  // namespace engine
