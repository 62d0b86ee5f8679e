#include "tools/synth/ResonantFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void ResonantFilter::tune(double hz, double resonance, int sampleRate) {
    const double f = std::clamp(hz, 10.0, 0.45 * sampleRate);
    g_ = std::tan(std::numbers::pi * f / sampleRate);
    // Below 0.02 damping the filter sings by itself; the designer's 1 stops just short of it.
    k_ = 2 - 1.96 * std::clamp(resonance, 0.0, 1.0);
    a1_ = 1 / (1 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

ResonantFilter::Out ResonantFilter::step(double x) {
    const double v3 = x - s2_;
    const double v1 = a1_ * s1_ + a2_ * v3;
    const double v2 = s2_ + a2_ * s1_ + a3_ * v3;
    s1_ = 2 * v1 - s1_;
    s2_ = 2 * v2 - s2_;
    return {v2, v1, x - k_ * v1 - v2};
}
