#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// What the importer heard in a music file: enough to lay a level on it, kept with the level so a
// rebuild need not decode again. Times are seconds on the file's own timeline.
struct TrackAnalysis {
    struct Section {
        double start = 0;
        double energyDb = 0;  // mean level of the section, for its theme
    };

    std::string audioHash;  // of the decoded samples: the same music under any name or tags
    std::string title, artist;
    int channels = 0, rate = 0;
    double seconds = 0;
    double bpm = 0;
    std::vector<double> onsets;                       // refined to the millisecond
    std::vector<float> strengths;                     // per onset: how much it stands out
    std::vector<float> attacks;                       // per onset: ms from its start to its sharpest rise
    std::vector<double> beats;                        // the beat grid as tracked
    double gridPeriod = 0, gridPhase = 0;             // the fitted beat grid: phase + k * period
    bool gridSteady = false;                          // the music keeps to it throughout
    int downbeatPhase = 0;                            // beats[i] with i % 4 == phase start a bar
    std::vector<std::pair<double, double>> silences;  // [from, to) with nothing to hear
    std::vector<Section> sections;
    double loudness = 0;  // LUFS, integrated
    double truePeak = 0;  // dBTP

    // The playback gain to the game's loudness target, kept under the true-peak ceiling.
    double gainDb() const;
    bool silentAt(double t) const;
    // Seconds from `t` to the nearest point of the grid divided into `parts` per beat.
    double offGrid(double t, int parts) const;

    nlohmann::json toJson() const;
    static bool fromJson(const nlohmann::json& j, TrackAnalysis& out);
};
