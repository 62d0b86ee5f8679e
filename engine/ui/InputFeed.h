#pragma once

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
};

}  // namespace engine
