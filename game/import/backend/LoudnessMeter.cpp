#include "game/import/backend/LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>

struct LoudnessMeter::Impl {
    ebur128_state* state = nullptr;
    ebur128_state* peaks = nullptr;
    int channels = 0;
    float loudest = 0;  // sample peak so far
    ~Impl() {
        if (state) ebur128_destroy(&state);
        if (peaks) ebur128_destroy(&peaks);
    }
};

LoudnessMeter::LoudnessMeter(int channels, int rate) : impl_(std::make_unique<Impl>()) {
    impl_->channels = channels;
    impl_->state = ebur128_init(unsigned(channels), static_cast<unsigned long>(rate), EBUR128_MODE_I);
    impl_->peaks = ebur128_init(unsigned(channels), static_cast<unsigned long>(rate), EBUR128_MODE_TRUE_PEAK);
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::feed(const float* frames, std::int64_t count) {
    if (!impl_->state || count <= 0) return;
    ebur128_add_frames_float(impl_->state, frames, size_t(count));
    // The oversampled peak is the costly part. A piece whose sample peak is 3 dB under the
    // loudest so far cannot hold the true peak (it overshoots its samples by less), so only the
    // pieces near the top are oversampled.
    float peak = 0;
    for (std::int64_t i = 0; i < count * impl_->channels; ++i) peak = std::max(peak, std::fabs(frames[i]));
    if (peak >= impl_->loudest * 0.7071f && impl_->peaks)
        ebur128_add_frames_float(impl_->peaks, frames, size_t(count));
    impl_->loudest = std::max(impl_->loudest, peak);
}

double LoudnessMeter::loudness() const {
    double out = -std::numeric_limits<double>::infinity();
    if (impl_->state) ebur128_loudness_global(impl_->state, &out);
    return out;
}

double LoudnessMeter::truePeakDb() const {
    double peak = 0;
    for (int c = 0; c < impl_->channels; ++c) {
        double p = 0;
        if (impl_->peaks && ebur128_true_peak(impl_->peaks, unsigned(c), &p) == EBUR128_SUCCESS)
            peak = std::max(peak, p);
    }
    return peak > 0 ? 20 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}
