#pragma once

#include <memory>
#include <vector>

// Onsets and beats of a mono signal fed in hops, as it is decoded.
class BeatDetector {
public:
    static constexpr int kHop = 256;

    explicit BeatDetector(int rate);
    ~BeatDetector();
    BeatDetector(const BeatDetector&) = delete;
    BeatDetector& operator=(const BeatDetector&) = delete;

    // Exactly kHop samples.
    void feed(const float* hop);

    // Seconds from the first sample fed.
    const std::vector<double>& onsets() const { return onsets_; }
    // A second detector's, on the broad spectral change: it hears a kick under a clap's tail.
    const std::vector<double>& lowOnsets() const { return lowOnsets_; }
    const std::vector<double>& beats() const { return beats_; }
    double bpm() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<double> onsets_;
    std::vector<double> lowOnsets_;
    std::vector<double> beats_;
};
