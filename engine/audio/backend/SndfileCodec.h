#pragma once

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

enum class AudioFileFormat { Wav16, WavFloat, Flac16, OggVorbis };

// The only place that talks to libsndfile. Reading serves AudioClip::load; writing serves the
// synthesiser, tests and benchmarks that need real files on disk.
class SndfileCodec {
public:
    // Whole file into memory. On failure returns nothing and puts libsndfile's reason in `error`.
    static std::optional<DecodedAudio> decode(const std::string& path, std::string* error);

    // Writes interleaved float samples; false with the reason in `error` when it cannot.
    static bool encode(const std::string& path, const std::vector<float>& samples, int channels,
                       int frequency, AudioFileFormat format, std::string* error);
};

}  // namespace engine
