/*
 * Turns interleaved stereo samples into a few figures that can be compared between tracks: width,
 * loudness over time, likeness and how far a hit stands out. The level figures rest on one
 * windowed mean square, which treats time outside the track as absent, and on one decibel
 * conversion with a floor. Nothing is kept between calls.
 */
#include "tools/musiccheck/MusicMeasures.h"

#include <algorithm>
#include <cmath>

namespace {

// Mean square of both channels over frames [from, to).
double meanSquare(const std::vector<float>& s, long from, long to) {
    // Two samples make a frame. Clamping both ends lets callers ask for windows that hang over
    // either end of the track; the part inside is averaged over its own length, and a window
    // wholly outside gives 0.
    const long frames = long(s.size() / 2);
    from = std::clamp(from, 0L, frames);
    to = std::clamp(to, from, frames);
    if (to == from) return 0;
    double acc = 0;
    for (long i = from; i < to; ++i) acc += double(s[2 * i]) * s[2 * i] + double(s[2 * i + 1]) * s[2 * i + 1];
    return acc / double(2 * (to - from));
}

// The floor puts silence at -200 dB instead of minus infinity, so differences between two levels
// stay finite.
double db(double power) { return 10 * std::log10(std::max(power, 1e-20)); }

}  // namespace

double MusicMeasures::sideToMidDb(const std::vector<float>& s) {
    double mid = 0, side = 0;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        const double m = 0.5 * (double(s[i]) + s[i + 1]), d = 0.5 * (double(s[i]) - s[i + 1]);
        mid += m * m;
        side += d * d;
    }
    // Without this return a mono track's answer would move with its loudness, as db(mid) would be
    // taken from the -200 floor. Sums serve as well as means here, because the shared count
    // cancels in the difference.
    if (side <= 0) return -200;
    return db(side) - db(mid);
}

std::vector<double> MusicMeasures::envelope(const std::vector<float>& s, int sampleRate, int points) {
    const long frames = long(s.size() / 2);
    std::vector<double> windows;
    for (long at = 0; at < frames; at += sampleRate)
        windows.push_back(std::sqrt(meanSquare(s, at, at + sampleRate)));
    std::vector<double> out(std::size_t(std::max(points, 0)), 0.0);
    if (windows.empty()) return out;
    for (int k = 0; k < points; ++k) {
        // Spreads the points evenly from the first window to the last. With 3 windows and 5
        // points, k = 1 gives x = 0.5, halfway between windows 0 and 1. A single point takes the
        // first window and avoids dividing by zero.
        const double x = points == 1 ? 0 : double(k) * double(windows.size() - 1) / double(points - 1);
        const std::size_t i = std::min(std::size_t(x), windows.size() - 1);
        const std::size_t j = std::min(i + 1, windows.size() - 1);
        const double f = x - double(i);
        out[std::size_t(k)] = windows[i] * (1 - f) + windows[j] * f;
    }
    return out;
}

double MusicMeasures::correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n == 0) return 0;
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
    ma /= double(n);
    mb /= double(n);
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // A flat series has no variance to divide by.
    if (saa <= 1e-18 || sbb <= 1e-18) return 0;
    return sab / std::sqrt(saa * sbb);
}

double MusicMeasures::onsetStrengthDb(const std::vector<float>& s, int sampleRate, double t) {
    const long at = std::lround(t * sampleRate);
    const long win = sampleRate / 100, step = std::max(1L, long(sampleRate / 1000));
    double peak = 0;
    for (long from = at - sampleRate / 200; from <= at + 3 * win; from += step)
        peak = std::max(peak, meanSquare(s, from, from + win));
    // The passage's level is the median 10 ms window of the 2 s around: the bed between the hits,
    // which a loud drop or fill next to the turn does not lift.
    std::vector<double> bed;
    // At 48000 Hz this gives 200 windows of 480 frames, and the median is entry 100 in order of
    // level. Windows before the track's start or after its end count as silence and pull the
    // median down.
    for (long from = at - sampleRate; from < at + sampleRate; from += win)
        bed.push_back(meanSquare(s, from, from + win));
    std::nth_element(bed.begin(), bed.begin() + long(bed.size() / 2), bed.end());
    return db(peak) - db(bed[bed.size() / 2]);
}
