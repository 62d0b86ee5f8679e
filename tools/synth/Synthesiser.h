#pragma once

#include <string>
#include <vector>

class Score;

// Renders a score to samples in -1..1 (interleaved left, right when the score has two channels)
// and writes them as a file. The same score always gives the same samples, and the same bytes
// on disk.
class Synthesiser {
public:
    static std::vector<float> render(const Score& score);

    // Ogg Vorbis for the game, WAV when `path` ends in ".wav" (handy for listening tests).
    static bool write(const std::string& path, const std::vector<float>& samples, int sampleRate,
                      std::string& error, int channels = 1);
};
