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
    static LevelAutoplay::Result play(const std::function<void()>& step, double dt, double limitSeconds = 600,
                                      double settleSeconds = 3);
};

}  // namespace Tonvia_Old
