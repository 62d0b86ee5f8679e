#pragma once

#include <vector>

// The numbers a level track is held to, from its interleaved stereo samples. Loudness and true
// peak need the EBU meter and are measured apart (backend/LoudnessMeter).
class MusicMeasures {
public:
    // Side energy relative to mid, in dB (negative: the side is quieter). -inf-like -200 for mono.
    static double sideToMidDb(const std::vector<float>& stereo);
    // 1 s RMS windows (linear), resampled linearly to `points` values.
    static std::vector<double> envelope(const std::vector<float>& stereo, int sampleRate, int points = 100);
    // Pearson correlation of two equal-length series; 0 when either is flat.
    static double correlation(const std::vector<double>& a, const std::vector<double>& b);
    // How far the onset at time t stands out: the loudest 10 ms window starting within
    // [t - 5 ms, t + 30 ms] over the median 10 ms window of the 2 s around t, in dB.
    static double onsetStrengthDb(const std::vector<float>& stereo, int sampleRate, double t);
};
