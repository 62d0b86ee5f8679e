/*
 * Adapts the engine's audio stream to the importer's reader interface, turning open faults into
 * messages that read on from the file as their subject. A stream is kept only after a successful
 * open; without one, read returns -1.
 */
#include "game/import/StreamReader.h"

#include <algorithm>
#include <system_error>

#include "engine/audio/AudioStream.h"

// Constructor and destructor are defined here because the unique_ptr needs the complete
// AudioStream, which the header only forward-declares.
StreamReader::StreamReader() = default;
StreamReader::~StreamReader() = default;

bool StreamReader::open(const std::filesystem::path& path, Format& format, std::string& error) {
    std::string why;
    engine::AudioOpenFault fault = engine::AudioOpenFault::NotAudio;
    stream_ = engine::AudioStream::open(path.string(), &why, &fault);
    if (!stream_) {
        switch (fault) {
            case engine::AudioOpenFault::Damaged:
                error = "is damaged (" + why + ")";
                break;
            case engine::AudioOpenFault::Unsupported:
                error = "uses an audio encoding this game cannot decode";
                break;
            case engine::AudioOpenFault::LyingHeader:
                error = "is damaged: " + why;
                break;
            case engine::AudioOpenFault::NotAudio:
                error = "is not an audio file this game can read";
                break;
        }
        return false;
    }
    const int channels = stream_->channels(), rate = stream_->frequency();
    // The analyser divides by both values, so zero must not get through. Stereo at 44100 Hz
    // passes; 17 channels or 7999 Hz does not.
    if (channels < 1 || channels > 16 || rate < 8000 || rate > 384000) {
        error = "has an unsupported layout (" + std::to_string(channels) + " channels at " +
                std::to_string(rate) + " Hz)";
        stream_.reset();
        return false;
    }
    // Filled only once nothing can fail. A negative frame count becomes 0, which the analyser
    // takes as length unknown.
    format.channels = channels;
    format.rate = rate;
    // Checked against the file's size by the stream; still only a guess for the progress bar.
    format.framesClaimed = std::max<std::int64_t>(stream_->frames(), 0);
    format.title = stream_->title();
    format.artist = stream_->artist();
    return true;
}

std::int64_t StreamReader::read(float* out, std::int64_t frames) {
    if (!stream_) return -1;
    // If 1000 of 4096 frames arrive with an error set, the result is -1 and those 1000 are not
    // reported; without an error it is 1000.
    const std::int64_t got = stream_->read(out, frames);
    // Fewer frames with a fault said is a file that breaks off: damaged, not the end.
    if (got < frames && !stream_->error().empty()) return -1;
    return got;
}

std::unique_ptr<AudioReader> AudioReader::make() { return std::make_unique<StreamReader>(); }
