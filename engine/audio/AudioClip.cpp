/*
 * Holds a sound as float samples, either in one block from the start or as pieces of kPieceFrames
 * decoded from a stream on demand. Loading opens the stream, takes the length from its header and
 * decodes the first piece, so a broken file can be refused early. Later reads go through
 * decodePiece, which runs under mutex_ and moves the stream forward to the piece wanted. A
 * finished piece is published through its flag in decoded_, so readers that find the flag set take
 * no lock.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

#include "engine/audio/AudioStream.h"
#include "engine/audio/backend/SndfileCodec.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
std::uint64_t nextClipId() {
    // Atomic because clips are also made on the loading thread; ids start at 1.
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

// Needs channels of at least 1, as the frame count divides by it. decoded_ stays null and
// piecesLeft_ 0, so the clip counts as fully decoded, and the empty path_ keeps it from ever
// streaming.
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

// Members initialise in the order the class declares them, so name_ copies the name before path_
// takes it by move.
AudioClip::AudioClip(std::unique_ptr<AudioStream> stream, std::int64_t frames, std::string name)
    : channels_(stream->channels()),
      frequency_(stream->frequency()),
      frames_(frames),
      name_(name),
      path_(std::move(name)),
      id_(nextClipId()) {
    sampleCount_ = size_t(frames) * size_t(channels_);
    // Rounded up so a short tail gets its own piece: 40000 frames make 3 pieces, the last of 7232
    // frames.
    std::int64_t pieces = (frames + kPieceFrames - 1) / kPieceFrames;
    pieces_.reset(new std::unique_ptr<float[]>[size_t(pieces)]);
    decoded_.reset(new std::atomic<bool>[size_t(pieces)]);
    for (std::int64_t i = 0; i < pieces; ++i) decoded_[size_t(i)].store(false, std::memory_order_relaxed);
    piecesLeft_.store(pieces);
    // Decoding the last piece is what closes the stream, and a clip without frames has none, so it
    // doesn't keep the stream.
    if (pieces > 0) stream_ = std::move(stream);
}

// Defined here because the header only forward-declares AudioStream, and destroying stream_ needs
// the full type.
AudioClip::~AudioClip() = default;

void AudioClip::prepare() const {
    if (decodeWhole() && !streams()) decodeAll();
}

std::unique_ptr<AudioStream> AudioClip::openStream(std::string* error) const {
    if (path_.empty()) return AudioStream::over(shared_from_this());
    auto stream = AudioStream::open(path_, error);
    if (stream && (stream->channels() != channels_ || stream->frequency() != frequency_)) {
        if (error) *error = "the file changed since it was loaded";
        return nullptr;
    }
    return stream;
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
    auto stream = AudioStream::open(path, &why);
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
        // Built from samples, so path_ stays empty and the clip plays from memory however long it
        // is.
        return std::shared_ptr<AudioClip>(
            new AudioClip(std::move(decoded->samples), decoded->channels, decoded->frequency, path));
    }
    // Read before the call below, whose arguments may be evaluated in any order, including the
    // move that empties stream.
    std::int64_t frames = stream->frames();
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(stream), frames, path));
    if (frames > 0) {
        // The first piece now: a file that is sound only in its header is refused here, as
        // before, rather than found out in the middle of a level.
        std::lock_guard lock(clip->mutex_);
        clip->decodePiece(0);
        // A file that merely ends early, with no error text, still loads and is silent after its
        // end.
        if (!clip->readError_.empty()) {
            error = "Cannot read audio clip '" + path + "': " + clip->readError_;
            return nullptr;
        }
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::vector<float> samples, int channels, int frequency,
                                                  std::string name) {
    // Channels are checked first because the remainder test divides by them. Five samples for 2
    // channels are refused; no samples at all pass and give a clip of 0 frames.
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
    // The caller holds mutex_, which already orders this read after the store, so relaxed is
    // enough.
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
    pieces_[size_t(piece)].reset(new float[size_t(count) * size_t(channels_)]);
    float* out = pieces_[size_t(piece)].get();
    std::int64_t got = 0;
    // Null once a read has fallen short; got then stays 0 and the whole piece is filled with
    // silence.
    if (stream_) {
        got = stream_->read(out, count);
        if (got < count && !cut_) {
            cut_ = true;
            readError_ = stream_->error();
            // Said once: the level goes on, in silence from here.
            if (piece > 0 || readError_.empty())
                Log::warning("Audio clip '" + name_ + "' breaks off at " +
                             std::to_string(double(first + got) / frequency_) + " s of its " +
                             std::to_string(lengthSeconds()) + " s and is silent from there" +
                             (readError_.empty() ? std::string() : " (" + readError_ + ")"));
            stream_.reset();
        }
    }
    // Past a fault, or a file shorter than its header said: silence, never garbage.
    std::fill(out + size_t(got) * size_t(channels_), out + size_t(count) * size_t(channels_), 0.0f);
    // Must come after the fill: a reader that sees the flag with acquire then also sees the block
    // and all its samples.
    flag.store(true, std::memory_order_release);
    // fetch_sub returns the count before subtracting, so 1 means this was the last piece.
    if (piecesLeft_.fetch_sub(1) == 1) stream_.reset();  // every piece is in: close the file
}

void AudioClip::decodeAll() const {
    // Also keeps clips made from samples away from decoded_, which is null for them.
    if (fullyDecoded()) return;
    std::lock_guard lock(mutex_);
    const std::int64_t pieces = (frames_ + kPieceFrames - 1) / kPieceFrames;
    for (std::int64_t i = 0; i < pieces; ++i) decodePiece(i);
}

bool AudioClip::fullyDecoded() const { return piecesLeft_.load(std::memory_order_acquire) == 0; }

std::span<const float> AudioClip::samples() const {
    // Takes and releases mutex_ itself, so it has to run before the lock below; the mutex is not
    // recursive.
    decodeAll();
    std::lock_guard lock(mutex_);
    // The pieces are kept after joining, because sample() may be reading them without the lock.
    if (!samples_ && sampleCount_ > 0) {
        // Asked for in one piece (a short sound going to the device whole): joined once.
        samples_.reset(new float[sampleCount_]);
        for (std::int64_t p = 0; p * kPieceFrames < frames_; ++p) {
            const std::int64_t count = std::min(kPieceFrames, frames_ - p * kPieceFrames);
            std::copy_n(pieces_[size_t(p)].get(), size_t(count) * size_t(channels_),
                        samples_.get() + size_t(p * kPieceFrames) * size_t(channels_));
        }
    }
    return {samples_.get(), sampleCount_};
}

float AudioClip::sample(std::int64_t frame, int channel) const {
    if (frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0.0f;
    if (decoded_) {
        std::int64_t piece = frame / kPieceFrames;
        // Another thread may finish the piece before the lock is taken; decodePiece checks the
        // flag again and returns at once.
        if (!decoded_[size_t(piece)].load(std::memory_order_acquire)) {
            std::lock_guard lock(mutex_);
            decodePiece(piece);
        }
        // In a stereo clip, frame 20000 of channel 1 lies in piece 1 at offset 3616, index 3616 *
        // 2 + 1 = 7233.
        return pieces_[size_t(piece)][size_t(frame - piece * kPieceFrames) * channels_ + channel];
    }
    return samples_[size_t(frame) * channels_ + channel];
}

}  // namespace engine
