#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/musiccheck/MusicMeasures.h"

namespace {

constexpr int kRate = 8000;

// Interleaved stereo: left = a * sine, right = b * sine.
std::vector<float> tone(double seconds, double a, double b) {
    std::vector<float> s(std::size_t(seconds * kRate) * 2);
    for (std::size_t i = 0; i < s.size() / 2; ++i) {
        const double v = std::sin(2 * M_PI * 220 * double(i) / kRate);
        s[2 * i] = float(a * v);
        s[2 * i + 1] = float(b * v);
    }
    return s;
}

}  // namespace

TEST(MusicMeasures, SideAgainstMid) {
    // L = 1, R = 0.5: mid 0.75, side 0.25, so the side is 20 log10(3) below.
    EXPECT_NEAR(MusicMeasures::sideToMidDb(tone(1, 1, 0.5)), -20 * std::log10(3.0), 1e-6);
    EXPECT_LE(MusicMeasures::sideToMidDb(tone(1, 1, 1)), -100) << "mono has no side";
}

TEST(MusicMeasures, EnvelopesAndTheirCorrelation) {
    std::vector<float> rising, falling;
    for (int k = 1; k <= 10; ++k) {
        const auto up = tone(1, 0.05 * k, 0.05 * k), down = tone(1, 0.05 * (11 - k), 0.05 * (11 - k));
        rising.insert(rising.end(), up.begin(), up.end());
        falling.insert(falling.end(), down.begin(), down.end());
    }
    const auto a = MusicMeasures::envelope(rising, kRate), b = MusicMeasures::envelope(falling, kRate);
    ASSERT_EQ(a.size(), 100u);
    EXPECT_NEAR(a.front(), 0.05 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(MusicMeasures::correlation(a, a), 1, 1e-9);
    EXPECT_NEAR(MusicMeasures::correlation(a, b), -1, 1e-6);
    EXPECT_NEAR(MusicMeasures::correlation(a, std::vector<double>(100, 0.3)), 0, 1e-9) << "a flat envelope";
}

TEST(MusicMeasures, OnsetStrengthAgainstThePassage) {
    // A quiet bed with a burst 10x louder (20 dB) at 1.5 s: a turn there stands out, one at 0.5 s
    // does not.
    auto s = tone(3, 0.01, 0.01);
    for (std::size_t i = std::size_t(1.5 * kRate); i < std::size_t(1.52 * kRate); ++i)
        s[2 * i] *= 10, s[2 * i + 1] *= 10;
    EXPECT_NEAR(MusicMeasures::onsetStrengthDb(s, kRate, 1.5), 20, 0.5);
    EXPECT_NEAR(MusicMeasures::onsetStrengthDb(s, kRate, 0.5), 0, 0.5);
}
