#pragma once

#include <array>
#include <string>
#include <vector>

// One run as its taps: each tap's moment on the music clock, and all a replay must match to give
// the same run again (the level scene as it was, the difficulty, the game's version, the settings
// that move the taps against the music). Stored as a small JSON file with a check over its content,
// so a truncated or hand-edited file is refused rather than played wrong.
class Replay {
public:
    static constexpr int kFormat = 1;
    // Bumped whenever a change to level play could make an old replay play out differently.
    static constexpr const char* kGameVersion = "tonvia-1";

    std::string game = kGameVersion;
    std::string scene;     // the level scene's name
    std::string levelKey;  // level code + difficulty code
    int difficulty = 0;
    std::string sceneHash;     // of the scene file's bytes
    float sync = 0;            // the music sync offset the run had
    std::vector<double> taps;  // music seconds, ascending
    // Where the cube was, now and then: music seconds, x, y, z (for the ghost; not replayed).
    std::vector<std::array<double, 4>> path;
    // The result the run reached.
    int percentage = 0;
    int stars = 0;
    int crowns = 0;
    int gems = 0;

    std::string toText() const;
    // False with `error` saying why (truncated, edited, wrong format).
    static bool fromText(const std::string& text, Replay& out, std::string& error);

    // Better than `other`: further, then more stars, then more gems.
    bool betterThan(const Replay& other) const;

    // FNV-1a 64 of the bytes, as 16 hex digits.
    static std::string hashOf(const std::string& bytes);
};
