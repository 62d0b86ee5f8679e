/*
 * Feeds a whole track to libebur128 in one go and reads back its integrated loudness and the
 * highest true peak of its channels. The meter lives for one call, and the first step that fails
 * sets `error` and returns nothing, so a result is never half filled.
 */
#include "tools/musiccheck/backend/LoudnessMeter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>

std::optional<Loudness> LoudnessMeter::measure(const std::vector<float>& samples, int channels,
                                               int sampleRate, std::string& error) {
    if (channels <= 0 || sampleRate <= 0) {
        error = "no channels or no sample rate";
        return std::nullopt;
    }
    // ebur128_destroy wants the address of the pointer, hence the small lambda. Owning the state
    // this way frees it on each of the returns below.
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> st(
        ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sampleRate),
                     EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK),
        [](ebur128_state* s) { ebur128_destroy(&s); });
    if (!st) {
        error = "the loudness meter could not start";
        return std::nullopt;
    }
    // The library counts frames, not samples: 96000 stereo samples are 48000 frames.
    if (ebur128_add_frames_float(st.get(), samples.data(), samples.size() / std::size_t(channels)) !=
        EBUR128_SUCCESS) {
        error = "the loudness meter refused the samples";
        return std::nullopt;
    }
    Loudness out;
    if (ebur128_loudness_global(st.get(), &out.integratedLufs) != EBUR128_SUCCESS) {
        error = "no integrated loudness";
        return std::nullopt;
    }
    double peak = 0;
    for (int c = 0; c < channels; ++c) {
        double p = 0;
        if (ebur128_true_peak(st.get(), unsigned(c), &p) != EBUR128_SUCCESS) {
            error = "no true peak";
            return std::nullopt;
        }
        peak = std::max(peak, p);
    }
    // True peak comes back as a linear amplitude, so the factor is 20, not 10: 0.5 gives about -6
    // dB. The floor holds silence at -200 dB.
    out.truePeakDb = 20 * std::log10(std::max(peak, 1e-10));
    return out;
}
