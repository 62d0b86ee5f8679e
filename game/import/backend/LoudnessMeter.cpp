#include "game/import/backend/LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>

struct LoudnessMeter::Impl {
    ebur128_state* state = nullptr;
    int channels = 0;
    ~Impl() {
        if (state) ebur128_destroy(&state);
    }
};

LoudnessMeter::LoudnessMeter(int channels, int rate) : impl_(std::make_unique<Impl>()) {
    impl_->channels = channels;
    impl_->state = ebur128_init(unsigned(channels), static_cast<unsigned long>(rate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::feed(const float* frames, std::int64_t count) {
    if (impl_->state && count > 0) ebur128_add_frames_float(impl_->state, frames, size_t(count));
}

double LoudnessMeter::loudness() const {
    double out = -std::numeric_limits<double>::infinity();
    if (impl_->state) ebur128_loudness_global(impl_->state, &out);
    return out;
}

double LoudnessMeter::truePeakDb() const {
    double peak = 0;
    for (int c = 0; c < impl_->channels && impl_->state; ++c) {
        double p = 0;
        if (ebur128_true_peak(impl_->state, unsigned(c), &p) == EBUR128_SUCCESS) peak = std::max(peak, p);
    }
    return peak > 0 ? 20 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}
