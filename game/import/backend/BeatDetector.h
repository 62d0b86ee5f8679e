#pragma once

#include <memory>
#include <vector>

// Onsets and beats of a mono signal fed in hops, as it is decoded. The caller brings the signal
// to a working rate near kWorkingRate first: what a beat or a hit is lies well under its top, and
// a file's own rate then changes neither the detectors' timing nor their cost.
class BeatDetector {
public:
    static constexpr int kWorkingRate = 22050;
    static constexpr int kHop = 128;

    explicit BeatDetector(int rate);
    ~BeatDetector();
    BeatDetector(const BeatDetector&) = delete;
    BeatDetector& operator=(const BeatDetector&) = delete;

    // Exactly kHop samples.
    void feed(const float* hop);

    // Seconds from the first sample fed.
    const std::vector<double>& onsets() const { return onsets_; }
    // A second detector's, on the change of the whole spectrum: it hears a kick or a chord under
    // a bright hit's tail, which the first one, weighted to the top, does not.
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
