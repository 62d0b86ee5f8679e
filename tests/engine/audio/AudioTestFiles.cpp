/*
 * Gives each instance its own scratch directory, fills it with encoded or raw files on request and
 * deletes it with the instance, so paths handed out go stale then. The static helpers never touch
 * the disk: one makes interleaved samples, the other measures one channel of them.
 */
#include "AudioTestFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <numbers>

namespace engine {

AudioTestFiles::AudioTestFiles() {
    // The process id separates test runs going on at once; the counter separates instances inside
    // one process.
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("tonvia-audio-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(dir_);
}

AudioTestFiles::~AudioTestFiles() {
    std::error_code ignored;
    // The error_code overload reports failure instead of throwing, since an exception leaving a
    // destructor would end the test process.
    std::filesystem::remove_all(dir_, ignored);
}

std::string AudioTestFiles::path(const std::string& fileName) const { return (dir_ / fileName).string(); }

std::string AudioTestFiles::write(const std::string& fileName, const std::vector<float>& samples,
                                  int channels, int frequency, AudioFileFormat format) const {
    std::string p = path(fileName);
    std::string error;
    EXPECT_TRUE(SndfileCodec::encode(p, samples, channels, frequency, format, &error)) << p << ": " << error;
    return p;
}

std::string AudioTestFiles::writeBytes(const std::string& fileName, const std::string& bytes) const {
    std::string p = path(fileName);
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

std::vector<float> AudioTestFiles::tones(const std::vector<double>& hz, const std::vector<float>& amplitude,
                                         double seconds, int frequency) {
    const size_t channels = hz.size();
    // Rounds because the product can land just under a whole number: 0.1 s at 22050 Hz must give
    // 2205 frames, not 2204.
    const auto frames = size_t(std::llround(seconds * frequency));
    std::vector<float> out(frames * channels);
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < channels; ++c)
            out[f * channels + c] =
                amplitude[c] * float(std::sin(2.0 * std::numbers::pi * hz[c] * double(f) / frequency));
    return out;
}

double AudioTestFiles::rms(const std::vector<float>& samples, int channels, int channel) {
    double sum = 0.0;
    size_t n = 0;
    // Starts at the wanted channel and strides over the others: channel 1 of 2 reads samples 1, 3,
    // 5. With no samples n stays 0 and the result is 0, not NaN.
    for (size_t i = size_t(channel); i < samples.size(); i += size_t(channels), ++n)
        sum += samples[i] * samples[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

}  // namespace engine
