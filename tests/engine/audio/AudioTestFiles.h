#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/backend/SndfileCodec.h"

namespace engine {

// A scratch folder of real audio files, written with the same library the game reads them with
// and removed when the test ends.
class AudioTestFiles {
public:
    AudioTestFiles();
    ~AudioTestFiles();
    AudioTestFiles(const AudioTestFiles&) = delete;
    AudioTestFiles& operator=(const AudioTestFiles&) = delete;

    std::string path(const std::string& fileName) const;
    // Returns the file's path; fails the test if it cannot be written.
    std::string write(const std::string& fileName, const std::vector<float>& samples, int channels,
                      int frequency, AudioFileFormat format) const;
    std::string writeBytes(const std::string& fileName, const std::string& bytes) const;

    // Interleaved sine tones, one frequency and amplitude per channel.
    static std::vector<float> tones(const std::vector<double>& hz, const std::vector<float>& amplitude,
                                    double seconds, int frequency);
    // Root mean square of one channel of interleaved samples.
    static double rms(const std::vector<float>& samples, int channels, int channel);

private:
    std::filesystem::path dir_;
};

}  // namespace engine
