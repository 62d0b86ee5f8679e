#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioClip;
class SndfileStream;

// Why a file did not open as a sound.
enum class AudioOpenFault { NotAudio, Damaged, Unsupported, LyingHeader };

// A sound read in pieces, front to back or from any frame: an OGG Vorbis, WAV or FLAC file, or a
// clip already in memory. Playing a song through one never needs the whole song decoded. A
// header is never taken at its word: a length the file's size cannot hold, or one past
// kMaxSeconds, is refused before anything is allocated from it. Not thread-safe; its owner
// serialises the calls.
class AudioStream {
public:
    // Longer than any song or mix a player could bring; a header claiming more lies.
    static constexpr double kMaxSeconds = 6.0 * 3600.0;
    // Frames per byte of file no codec we read gets below (digital silence in FLAC comes
    // nearest, at a few hundred): a header that claims more is not believed.
    static constexpr double kMaxFramesPerByte = 4096.0;

    // Null with the reason in `error` when the file cannot be read as a sound.
    static std::unique_ptr<AudioStream> open(const std::string& path, std::string* error,
                                             AudioOpenFault* fault = nullptr);
    // Over a clip's own samples (a clip made in memory).
    static std::unique_ptr<AudioStream> over(std::shared_ptr<const AudioClip> clip);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // The length the header gives (checked); below 0 when it gives none.
    std::int64_t frames() const { return frames_; }
    // The file's title and artist tags (empty for a clip in memory or a file without them).
    std::string title() const;
    std::string artist() const;

    // Up to `frames` interleaved frames into `out`; how many came: fewer only at the end of the
    // file or at a fault (then error() says which).
    std::int64_t read(float* out, std::int64_t frames);
    // Moves to `frame` (0..frames()); false when the file cannot.
    bool seek(std::int64_t frame);
    std::int64_t position() const { return position_; }
    // Empty unless a read or seek failed.
    std::string error() const;

private:
    AudioStream() = default;

    std::unique_ptr<SndfileStream> file_;
    std::shared_ptr<const AudioClip> clip_;
    std::string error_;
    int channels_ = 0;
    int frequency_ = 0;
    std::int64_t frames_ = -1;
    std::int64_t position_ = 0;
};

}  // namespace engine
