#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AudioStream;

// A sound as interleaved float samples in -1..1. A loaded clip knows its length from the file's
// header at once and decodes its samples when they are first asked for, front to back, so a
// level whose music is only timed (the silent device) never pays for decoding it, and a sound
// device streams a long one from its file (openStream) instead of holding it decoded. What a clip
// answers never changes once made, so voices, the sound device and the loading thread share it
// freely.
class AudioClip : public Asset, public std::enable_shared_from_this<AudioClip> {
public:
    static constexpr const char* kAssetKind = "clip";

    // Reads an OGG Vorbis, WAV or FLAC file: its header and first piece now, the rest on demand. A file that
    // cannot be read is refused with one error naming it: logged once, also handed back through `error` when
    // given. Returns null.
    static std::shared_ptr<AudioClip> load(const std::string& path, std::string* error = nullptr);
    // The same without logging: for callers that report the failure themselves (the scene loader).
    static std::shared_ptr<AudioClip> loadQuietly(const std::string& path, std::string& error);

    // A clip from samples already in memory (tests, the synthesiser). `samples` is interleaved,
    // channels ≥ 1, frequency > 0 and a whole number of frames; anything else is refused with an
    // error saying which, and returns null.
    static std::shared_ptr<AudioClip> fromSamples(std::vector<float> samples, int channels, int frequency,
                                                  std::string name = {});

    // Gets the decoder library ready ahead of the first clip (a few ms on a cold start).
    static void prepareDecoder();
    // On: a short clip that a background scene load reads decodes whole there (prepare), for a
    // sound device that needs every sample of it before it plays. Off (the default): pieces are
    // decoded when first read. Long clips are never decoded whole for a device: it streams them.
    static void setDecodeWhole(bool whole);
    static bool decodeWhole();

    ~AudioClip() override;
    void prepare() const override;

    const std::string& name() const { return name_; }  // the file's path for a loaded clip
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    std::int64_t frameCount() const { return frames_; }  // samples per channel
    double lengthSeconds() const { return double(frames_) / frequency_; }
    // Every sample; decodes what is not decoded yet first.
    std::span<const float> samples() const;
    // One channel of one frame; 0 outside the clip. Decodes the piece around it if needed.
    float sample(std::int64_t frame, int channel) const;
    // Every piece decoded (always true for a clip made from samples).
    bool fullyDecoded() const;

    // Clips at least this long, read from a file, are played by streaming them.
    static constexpr double kStreamSeconds = 10.0;
    bool streams() const { return !path_.empty() && lengthSeconds() >= kStreamSeconds; }
    // A reader of this clip's samples from its start: its file opened again, or its samples in
    // memory. Null with the reason in `error` when the file no longer opens.
    std::unique_ptr<AudioStream> openStream(std::string* error) const;

    // Distinct for every clip made in this process; the sound device keys its buffers on it.
    std::uint64_t id() const { return id_; }

private:
    AudioClip(std::vector<float> samples, int channels, int frequency, std::string name);
    AudioClip(std::unique_ptr<AudioStream> stream, std::int64_t frames, std::string name);
    // Decodes piece `piece` (under mutex_). False when the file fails from there on: the rest
    // of the clip is then silence.
    void decodePiece(std::int64_t piece) const;
    void decodeNextPiece() const;
    void decodeAll() const;

    static constexpr std::int64_t kPieceFrames = 16384;

    // A clip made from samples holds them here; a loaded one gets every piece its own block
    // when it is decoded, so a header's length never allocates by itself.
    mutable std::unique_ptr<float[]> samples_;
    mutable std::unique_ptr<std::unique_ptr<float[]>[]> pieces_;
    std::size_t sampleCount_ = 0;
    // One flag per piece of kPieceFrames; set with release once its samples are in place.
    mutable std::unique_ptr<std::atomic<bool>[]> decoded_;
    mutable std::atomic<std::int64_t> piecesLeft_{0};
    mutable std::int64_t nextPiece_ = 0;  // the first piece not decoded yet
    mutable std::mutex mutex_;
    mutable std::unique_ptr<AudioStream> stream_;  // null once every piece is in
    mutable std::string readError_;                // the first read that failed
    mutable bool cut_ = false;                     // the file ended before its header said
    int channels_;
    int frequency_;
    std::int64_t frames_;
    std::string name_;
    std::string path_;  // the file of a loaded clip
    std::uint64_t id_;
};

}  // namespace engine
