#pragma once

#include <string>

#include "game/replay/Replay.h"

// Collects the taps of the run being played and, at its end, offers it as the level's best.
class RunRecorder {
public:
    // A run begins at its start control; practice runs and replays are not recorded.
    static void begin(const std::string& scene, const std::string& levelKey, int difficulty, float sync);
    static void stop();
    static bool recording();
    // A tap that turned the cube, at `musicTime` seconds of the music; a tap before the music
    // plays cannot be placed on its clock, and the run is then not kept.
    static void tap(double musicTime, bool musicPlaying);
    // The cube at `musicTime`: kept every tenth of a second, for the ghost.
    static void sample(double musicTime, double x, double y, double z);
    // The run ended with this result: offered to the store (again, when a finish follows a crash).
    static void finish(int percentage, int stars, int crowns, int gems);
    // The hash of the loaded scene's file, "" when it cannot be read.
    static std::string activeSceneHash();
    // The run so far.
    static const Replay& current();
};
