#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// A sound decoded whole into memory: interleaved float samples in -1..1. Clips are immutable
// once made, so voices and the sound device share them freely.
class AudioClip : public Asset {
public:
    static constexpr const char* kAssetKind = "clip";

    // Reads an OGG Vorbis, WAV or FLAC file. A file that cannot be read is refused with one
    // error naming it: logged once, also handed back through `error` when given. Returns null.
    static std::shared_ptr<AudioClip> load(const std::string& path, std::string* error = nullptr);
    // The same without logging: for callers that report the failure themselves (the scene loader).
    static std::shared_ptr<AudioClip> loadQuietly(const std::string& path, std::string& error);

    // A clip from samples already in memory (tests, the synthesiser). `samples` is interleaved,
    // channels ≥ 1, frequency > 0 and a whole number of frames; anything else is refused with an
    // error saying which, and returns null.
    static std::shared_ptr<AudioClip> fromSamples(std::vector<float> samples, int channels, int frequency,
                                                  std::string name = {});

    const std::string& name() const { return name_; }  // the file's path for a loaded clip
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    std::int64_t frameCount() const { return frames_; }  // samples per channel
    double lengthSeconds() const { return double(frames_) / frequency_; }
    std::span<const float> samples() const { return samples_; }
    // One channel of one frame; 0 outside the clip.
    float sample(std::int64_t frame, int channel) const;

    // Distinct for every clip made in this process; the sound device keys its buffers on it.
    std::uint64_t id() const { return id_; }

private:
    AudioClip(std::vector<float> samples, int channels, int frequency, std::string name);

    std::vector<float> samples_;
    int channels_;
    int frequency_;
    std::int64_t frames_;
    std::string name_;
    std::uint64_t id_;
};

}  // namespace engine
