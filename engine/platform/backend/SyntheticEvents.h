#pragma once

#include <string>

#include "engine/math/Vector2.h"
#include "engine/platform/KeyCode.h"
#include "engine/platform/PlatformEvents.h"

namespace engine {

// Posts events into the real SDL queue, so tests and scripted demos go through the same
// translation as a person at the keyboard. Needs a live Window (the video subsystem).
class SyntheticEvents {
public:
    static bool key(KeyCode key, bool down);
    static bool pointerButton(PointerButton button, bool down, Vector2 windowPosition);
    static bool pointerMove(Vector2 windowPosition);
    static bool wheel(float x, float y);
    static bool touch(std::int64_t fingerId, TouchPhase phase, Vector2 normalizedPosition);
    static bool controllerButton(int controller, ControllerButton button, bool down);
    static bool quit();
    static bool focus(bool gained);
    // A file dropped on the window, as a file manager drops one.
    static bool dropFile(const std::string& path);
};

}  // namespace engine
