/*
 * Delivers interleaved float frames from either a sound file or a clip in memory. open() and
 * over() each fill one of file_ and clip_ and copy the format from it; read() and seek() then
 * branch on which is set and keep position_ in frames.
 */
#include "engine/audio/AudioStream.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/backend/SndfileCodec.h"

namespace engine {

namespace {
// Drops the fraction: 3661.9 gives 1:01:01.
std::string hours(double seconds) {
    char text[32];
    auto s = static_cast<long long>(seconds);
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}
}  // namespace

std::unique_ptr<AudioStream> AudioStream::open(const std::string& path, std::string* error,
                                               AudioOpenFault* fault) {
    std::string why;
    auto file = SndfileStream::open(path, &why, fault);
    if (!file) {
        if (error) *error = why;
        return nullptr;
    }
    const std::int64_t claim = file->frames();
    // A count of 0 or less claims no length, so it skips the checks and is stored as it is.
    if (claim > 0) {
        std::error_code ec;
        // This overload reports failure through ec instead of throwing. The size it then returns
        // is huge and would pass any claim, so ec is tested before bytes is used.
        const auto bytes = std::filesystem::file_size(path, ec);
        const double seconds = double(claim) / file->frequency();
        const char* wrong = nullptr;
        // At 44100 Hz the limit is 952,560,000 frames. For the size test, a 1000-byte file may
        // claim up to 4,096,000.
        if (seconds > kMaxSeconds)
            wrong = "longer than the game plays";
        else if (ec || double(claim) > double(bytes) * kMaxFramesPerByte)
            wrong = "more than the file can hold";
        if (wrong) {
            if (fault) *fault = AudioOpenFault::LyingHeader;
            if (error)
                *error = "its header claims " + std::to_string(claim) + " frames (" + hours(seconds) + "), " +
                         wrong + " (" + std::to_string(ec ? 0 : bytes) + " bytes)";
            return nullptr;
        }
    }
    std::unique_ptr<AudioStream> s(new AudioStream());
    s->channels_ = file->channels();
    s->frequency_ = file->frequency();
    s->frames_ = claim;
    s->file_ = std::move(file);
    return s;
}

std::string AudioStream::title() const { return file_ ? file_->title() : std::string(); }
std::string AudioStream::artist() const { return file_ ? file_->artist() : std::string(); }

std::unique_ptr<AudioStream> AudioStream::over(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return nullptr;
    std::unique_ptr<AudioStream> s(new AudioStream());
    s->channels_ = clip->channels();
    s->frequency_ = clip->frequency();
    s->frames_ = clip->frameCount();
    s->clip_ = std::move(clip);
    return s;
}

// Defined here because destroying file_ needs the complete SndfileStream, which the header only
// forward-declares.
AudioStream::~AudioStream() = default;

std::int64_t AudioStream::read(float* out, std::int64_t frames) {
    if (frames <= 0) return 0;
    std::int64_t got = 0;
    if (file_) {
        // One read may return less than asked: if 600 of 1000 frames come, the next goes to out +
        // 600 * channels_.
        while (got < frames) {
            std::int64_t n = file_->read(out + got * channels_, frames - got);
            if (n <= 0) break;
            got += n;
        }
        if (got < frames && error_.empty()) error_ = file_->error();
    } else if (clip_) {
        // seek() sets no upper bound on a clip, so the remainder can be negative: at position 1200
        // of 1000 frames it clamps to 0.
        got = std::clamp<std::int64_t>(clip_->frameCount() - position_, 0, frames);
        for (std::int64_t f = 0; f < got; ++f)
            for (int c = 0; c < channels_; ++c) out[f * channels_ + c] = clip_->sample(position_ + f, c);
    }
    position_ += got;
    return got;
}

bool AudioStream::seek(std::int64_t frame) {
    frame = std::max<std::int64_t>(frame, 0);
    // A refused seek leaves position_ unchanged and error_ non-empty; an earlier error is kept.
    if (file_ && !file_->seek(frame)) {
        if (error_.empty()) error_ = file_->error().empty() ? "cannot seek" : file_->error();
        return false;
    }
    position_ = frame;
    return true;
}

std::string AudioStream::error() const { return error_; }

}  // namespace engine
