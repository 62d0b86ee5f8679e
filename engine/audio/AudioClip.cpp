#include "engine/audio/AudioClip.h"

#include <atomic>

#include "engine/audio/backend/SndfileCodec.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
std::uint64_t nextClipId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

AudioClip::AudioClip(std::vector<float> samples, int channels, int frequency, std::string name)
    : samples_(std::move(samples)),
      channels_(channels),
      frequency_(frequency),
      frames_(std::int64_t(samples_.size() / size_t(channels))),
      name_(std::move(name)),
      id_(nextClipId()) {}

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path, std::string* error) {
    std::string msg;
    auto clip = loadQuietly(path, msg);
    if (!clip) {
        Log::error(msg);
        if (error) *error = std::move(msg);
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::loadQuietly(const std::string& path, std::string& error) {
    std::string why;
    auto decoded = SndfileCodec::decode(path, &why);
    if (!decoded) {
        error = "Cannot read audio clip '" + path + "': " + why;
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(decoded->samples), decoded->channels, decoded->frequency, path));
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::vector<float> samples, int channels, int frequency,
                                                  std::string name) {
    const char* wrong = nullptr;
    if (channels < 1)
        wrong = "needs at least one channel";
    else if (frequency < 1)
        wrong = "needs a frequency above 0 Hz";
    else if (samples.size() % size_t(channels) != 0)
        wrong = "needs a whole number of frames (samples are interleaved, one per channel)";
    if (wrong) {
        Log::error("AudioClip::fromSamples '" + name + "' " + wrong);
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(samples), channels, frequency, std::move(name)));
}

float AudioClip::sample(std::int64_t frame, int channel) const {
    if (frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0.0f;
    return samples_[size_t(frame) * channels_ + channel];
}

}  // namespace engine
