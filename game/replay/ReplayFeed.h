#pragma once

#include "game/replay/Replay.h"

// Plays a replay's taps into the level: the cube asks, each frame, whether a tap falls within
// the step it has just made, and turns where the recorded tap put it. The player's own taps do
// nothing meanwhile.
class ReplayFeed {
public:
    static void begin(const Replay& r);
    static void stop();
    static bool active();
    // The music has reached `musicNow` with the cube's step: the real seconds since the next
    // tap's moment when it is due (it is then used up), -1 when none is.
    static double due(double musicNow, double pitch);
    static const Replay& replay();
};
