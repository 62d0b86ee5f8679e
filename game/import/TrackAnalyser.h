#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

#include "game/import/TrackAnalysis.h"

// Decodes a music file in pieces and hears its onsets, beats, loudness, quiet stretches and
// sections. Runs on whatever thread calls it; nothing here touches game state.
class TrackAnalyser {
public:
    static constexpr double kMinSeconds = 30;
    static constexpr double kMaxSeconds = 20 * 60;

    struct Control {
        std::function<void(float)> progress;        // 0..1, now and then
        const std::atomic<bool>* cancel = nullptr;  // set: stop with the reason "cancelled"
    };

    // False with `error` the reason, for the caller to put after the file's name.
    static bool analyse(const std::filesystem::path& file, const Control& control, TrackAnalysis& out,
                        std::string& error);
};
