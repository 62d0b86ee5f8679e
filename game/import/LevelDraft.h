#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/import/TrackAnalysis.h"

// Lays a level on what the analysis heard, as a beat list the level builder reads: turns on
// detected onsets (downbeats and strong beats on Easy, every beat on Normal, off-beats too on
// Hard), straight runs through quiet stretches, crowns where sections start, gems between turns,
// colours and fog by tempo and section energy.
class LevelDraft {
public:
    // Bumped whenever a change here would lay a different level: stored levels are rebuilt.
    static constexpr int kVersion = 4;

    // The cube's speed for a tempo, as the shipped levels pick it.
    static double speedFor(double bpm);
    // Game speed and pitch of each difficulty, in percent.
    static double percentFor(int difficulty);

    // The beat list of one difficulty. `music` is the asset the builder names (the level plays
    // the player's own file instead); `levelNumber` keeps the gem record apart from the levels'.
    static nlohmann::ordered_json beatList(const TrackAnalysis& a, int difficulty, int levelNumber,
                                           const std::string& music);
    // The turn times a beat list holds.
    static std::vector<double> turns(const nlohmann::ordered_json& beatList);
};
