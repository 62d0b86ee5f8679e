#pragma once

#include <functional>
#include <string>

// Plays the loaded level perfectly: presses its start control, then taps at the turn times its
// LevelBeats stores, until the run ends. `step` runs one frame of `dt` seconds.
class GameManager;

class LevelAutoplay {
public:
    struct Result {
        bool ended = false;
        int percentage = 0;
        int crowns = 0, totalCrowns = 0;
        int gems = 0, totalGems = 0;
        int stars = 0;
        int frames = 0;
        int taps = 0;         // taps the difficulty in force asks for
        float timeScale = 1;  // game speed and music pitch while the run was on
        float pitch = 1;
        std::string error;  // set when the level could not be played at all

        // The run's end as the level controller holds it: ended, percentage, crowns, gems, stars.
        void readEnd(const GameManager& gm);
    };

    // `settleSeconds` more frames run after the end, so the end of the run writes its records.
    // `missTap` >= 0 leaves out that tap (0 = the first), as a player who misses a beat would.
    // The taps are those of the difficulty the scene's DifficultyController chose.
    static Result play(const std::function<void()>& step, double dt, double limitSeconds = 600,
                       double settleSeconds = 3, int missTap = -1);
};
