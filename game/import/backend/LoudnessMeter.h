#pragma once

#include <cstdint>
#include <memory>

// Integrated loudness (LUFS) and true peak (dBTP) of interleaved frames fed in pieces.
class LoudnessMeter {
public:
    LoudnessMeter(int channels, int rate);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    void feed(const float* frames, std::int64_t count);
    double loudness() const;  // -inf for silence
    double truePeakDb() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
