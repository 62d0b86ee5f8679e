#pragma once

#include <string_view>

#include "engine/platform/PlatformEvents.h"

namespace engine {

// Hands one poll of window events to the frame's Input and to the UI event system, in the
// order they happened. A key that a focused input field takes does not reach Input.
class InputFeed {
public:
    struct Result {
        bool escape = false;  // Escape went down and nothing in the UI took it
        bool quit = false;    // the window was asked to close
    };

    static Result apply(const PlatformEvents& events);

    // Escape is "back": a screen that binds it takes it first. One nothing took ends the game
    // only from the menu scene, so a player never loses a run or a popup to it; the window's
    // close button always ends it.
    static bool endsGame(const Result& r, std::string_view activeScene, std::string_view menuScene) {
        return r.quit || (r.escape && activeScene == menuScene);
    }
};

}  // namespace engine
