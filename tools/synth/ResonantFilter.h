#pragma once

// A state-variable filter in its trapezoidal form: stays stable when the cutoff moves every few
// samples (filter envelopes, sweeps), and rings at the cutoff as the resonance nears 1.
class ResonantFilter {
public:
    // `hz` is clamped below the Nyquist frequency; `resonance` runs from 0 (none) to 1 (rings).
    void tune(double hz, double resonance, int sampleRate);

    struct Out {
        double low, band, high;
    };
    Out step(double x);

private:
    double g_ = 0, k_ = 2, a1_ = 0, a2_ = 0, a3_ = 0;
    double s1_ = 0, s2_ = 0;
};
