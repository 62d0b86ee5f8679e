#include "engine/audio/AudioClip.h"

#include <algorithm>

#include "engine/audio/backend/SndfileCodec.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
std::uint64_t nextClipId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

std::atomic<bool>& decodeWholeFlag() {
    static std::atomic<bool> whole{false};
    return whole;
}
}  // namespace

void AudioClip::prepareDecoder() { SndfileCodec::warmUp(); }

void AudioClip::setDecodeWhole(bool whole) { decodeWholeFlag().store(whole); }
bool AudioClip::decodeWhole() { return decodeWholeFlag().load(); }

AudioClip::AudioClip(std::vector<float> samples, int channels, int frequency, std::string name)
    : channels_(channels),
      frequency_(frequency),
      frames_(std::int64_t(samples.size() / size_t(channels))),
      name_(std::move(name)),
      id_(nextClipId()) {
    sampleCount_ = samples.size();
    samples_.reset(new float[sampleCount_]);
    std::copy(samples.begin(), samples.end(), samples_.get());
}

AudioClip::AudioClip(std::unique_ptr<SndfileStream> stream, std::int64_t frames, std::string name)
    : channels_(stream->channels()),
      frequency_(stream->frequency()),
      frames_(frames),
      name_(std::move(name)),
      id_(nextClipId()) {
    sampleCount_ = size_t(frames) * size_t(channels_);
    // Default-initialised on purpose: a page of it costs something only once a piece lands there.
    samples_.reset(new float[sampleCount_]);
    std::int64_t pieces = (frames + kPieceFrames - 1) / kPieceFrames;
    decoded_.reset(new std::atomic<bool>[size_t(pieces)]);
    for (std::int64_t i = 0; i < pieces; ++i) decoded_[size_t(i)].store(false, std::memory_order_relaxed);
    piecesLeft_.store(pieces);
    if (pieces > 0) stream_ = std::move(stream);
}

AudioClip::~AudioClip() = default;

void AudioClip::prepare() const {
    if (decodeWhole()) decodeAll();
}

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
    auto stream = SndfileStream::open(path, &why);
    if (!stream) {
        error = "Cannot read audio clip '" + path + "': " + why;
        return nullptr;
    }
    if (stream->frames() < 0) {
        // No length in the header: only a whole decode can tell it.
        auto decoded = SndfileCodec::decode(path, &why);
        if (!decoded) {
            error = "Cannot read audio clip '" + path + "': " + why;
            return nullptr;
        }
        return std::shared_ptr<AudioClip>(
            new AudioClip(std::move(decoded->samples), decoded->channels, decoded->frequency, path));
    }
    std::int64_t frames = stream->frames();
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(stream), frames, path));
    if (frames > 0) {
        // The first piece now: a file that is sound only in its header is refused here, as
        // before, rather than found out in the middle of a level.
        std::lock_guard lock(clip->mutex_);
        clip->decodePiece(0);
        if (!clip->readError_.empty()) {
            error = "Cannot read audio clip '" + path + "': " + clip->readError_;
            return nullptr;
        }
    }
    return clip;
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

void AudioClip::decodePiece(std::int64_t piece) const {
    if (decoded_[size_t(piece)].load(std::memory_order_relaxed)) return;
    // Always front to back: a lossy decoder that seeks comes out a little different from one that
    // did not, and a clip's samples must not depend on the order they were asked for. Every piece
    // before the file's position is in, so reaching this one decodes those between, once.
    for (std::int64_t p = nextPiece_; p <= piece; ++p) decodeNextPiece();
}

void AudioClip::decodeNextPiece() const {
    const std::int64_t piece = nextPiece_++;
    std::atomic<bool>& flag = decoded_[size_t(piece)];
    const std::int64_t first = piece * kPieceFrames;
    const std::int64_t count = std::min(kPieceFrames, frames_ - first);
    float* out = samples_.get() + size_t(first) * size_t(channels_);
    std::int64_t got = 0;
    if (stream_) {
        while (got < count) {
            std::int64_t n = stream_->read(out + size_t(got) * size_t(channels_), count - got);
            if (n <= 0) break;
            got += n;
        }
        if (got < count && readError_.empty()) readError_ = stream_->error();
    }
    // Past a fault, or a file shorter than its header said: silence, never garbage.
    std::fill(out + size_t(got) * size_t(channels_), out + size_t(count) * size_t(channels_), 0.0f);
    flag.store(true, std::memory_order_release);
    if (piecesLeft_.fetch_sub(1) == 1) stream_.reset();  // every piece is in: close the file
}

void AudioClip::decodeAll() const {
    if (fullyDecoded()) return;
    std::lock_guard lock(mutex_);
    const std::int64_t pieces = (frames_ + kPieceFrames - 1) / kPieceFrames;
    for (std::int64_t i = 0; i < pieces; ++i) decodePiece(i);
}

bool AudioClip::fullyDecoded() const { return piecesLeft_.load(std::memory_order_acquire) == 0; }

std::span<const float> AudioClip::samples() const {
    decodeAll();
    return {samples_.get(), sampleCount_};
}

float AudioClip::sample(std::int64_t frame, int channel) const {
    if (frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0.0f;
    if (decoded_) {
        std::int64_t piece = frame / kPieceFrames;
        if (!decoded_[size_t(piece)].load(std::memory_order_acquire)) {
            std::lock_guard lock(mutex_);
            decodePiece(piece);
        }
    }
    return samples_[size_t(frame) * channels_ + channel];
}

}  // namespace engine
