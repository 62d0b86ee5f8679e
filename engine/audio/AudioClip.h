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

class SndfileStream;

// A sound as interleaved float samples in -1..1. A loaded clip knows its length from the file's
// header at once and decodes its samples when they are first asked for, front to back, so a
// level whose music is only timed (the silent device) never pays for decoding it. What a clip
// answers never changes once made, so voices, the sound device and the loading thread share it
// freely.
class AudioClip : public Asset {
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
    // On: a clip that a background scene load reads decodes whole there (prepare), for a sound
    // device that needs every sample before it plays. Off (the default): pieces are decoded
    // when first read.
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

    // Distinct for every clip made in this process; the sound device keys its buffers on it.
    std::uint64_t id() const { return id_; }

private:
    AudioClip(std::vector<float> samples, int channels, int frequency, std::string name);
    AudioClip(std::unique_ptr<SndfileStream> stream, std::int64_t frames, std::string name);
    // Decodes piece `piece` (under mutex_). False when the file fails from there on: the rest
    // of the clip is then silence.
    void decodePiece(std::int64_t piece) const;
    void decodeNextPiece() const;
    void decodeAll() const;

    static constexpr std::int64_t kPieceFrames = 16384;

    // Every sample of the clip, allocated at once but left untouched (no page is mapped) until
    // its piece is decoded.
    std::unique_ptr<float[]> samples_;
    std::size_t sampleCount_ = 0;
    // One flag per piece of kPieceFrames; set with release once its samples are in place.
    mutable std::unique_ptr<std::atomic<bool>[]> decoded_;
    mutable std::atomic<std::int64_t> piecesLeft_{0};
    mutable std::int64_t nextPiece_ = 0;  // the first piece not decoded yet
    mutable std::mutex mutex_;
    mutable std::unique_ptr<SndfileStream> stream_;  // null once every piece is in
    mutable std::string readError_;                  // the first read that failed
    int channels_;
    int frequency_;
    std::int64_t frames_;
    std::string name_;
    std::uint64_t id_;
};

}  // namespace engine
