#pragma once

#include <optional>
#include <string>
#include <vector>

// Integrated loudness (LUFS) and true peak (dBTP) of interleaved samples, by the EBU R 128
// meter of libebur128.
struct Loudness {
    double integratedLufs = 0;
    double truePeakDb = 0;
};

class LoudnessMeter {
public:
    static std::optional<Loudness> measure(const std::vector<float>& samples, int channels, int sampleRate,
                                           std::string& error);
};
