#pragma once

#include <functional>

#include "game/authoring/LevelAutoplay.h"

namespace Tonvia_Old {

// Plays an older level perfectly: presses its start control, then taps at the turn times its
// LevelBeats stores (music time), until the legacy controller's run ends.
class LegacyAutoplay {
public:
    // The loaded scene is an older level (it has the legacy HUD).
    static bool handles();
    // `missTap` >= 0 leaves out that tap (0 = the first), as a player who misses a beat would.
    static LevelAutoplay::Result play(const std::function<void()>& step, double dt, double limitSeconds = 600,
                                      double settleSeconds = 3, int missTap = -1);
};

}  // namespace Tonvia_Old
