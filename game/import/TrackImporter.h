#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "game/import/TrackAnalyser.h"

// Makes a level of a player's music file and stores it in the data folder, or refuses with one
// reason and leaves the folder as it was. A file already imported, unchanged, is not decoded
// again; the same audio under another name lands on the same id, so its records stay.
class TrackImporter {
public:
    struct Result {
        bool ok = false;
        std::string error;  // names the file and the reason
        std::string id, title, artist;
        double seconds = 0, bpm = 0, gainDb = 0;
        std::array<std::vector<double>, 3> turnTimes;  // taps per difficulty, music time
        std::filesystem::path beats;                   // the drafted beat list (Normal)
        bool cached = false;
    };

    static Result import(const std::filesystem::path& dataDir, const std::filesystem::path& file,
                         const TrackAnalyser::Control& control = {});

    // The three beat lists and scenes of an analysis; false with `error` when the builder refuses.
    static bool build(const TrackAnalysis& a, const std::string& id, std::array<std::string, 3>& scenes,
                      std::array<nlohmann::ordered_json, 3>& beatLists, std::string& error);
};
