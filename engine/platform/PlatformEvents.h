#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/platform/KeyCode.h"

namespace engine {

// Everything the window heard since the last poll. Positions are drawable pixels, origin at the
// top-left corner, y growing downwards (the same space as UiDrawList).

enum class PointerButton { Left, Right, Middle };

struct PointerButtonEvent {
    PointerButton button = PointerButton::Left;
    bool down = true;  // false: released
    Vector2 position;
    bool fromTouch = false;  // the system's mouse emulation of a finger; a touch event also came
    double timestamp = 0;    // seconds on the platform's event clock, when it happened
};

enum class TouchPhase { Began, Moved, Ended, Canceled };

struct TouchEvent {
    std::int64_t id = 0;  // stable for one finger from Began to Ended
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    double timestamp = 0;
};

// The d-pad entries also come from the left stick crossing its dead zone.
enum class ControllerButton {
    South,
    East,
    West,
    North,
    Start,
    Back,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Other
};

struct ControllerButtonEvent {
    int controller = 0;  // instance id of the pad, unique while it stays connected
    ControllerButton button = ControllerButton::South;
    bool down = true;
    double timestamp = 0;

    bool isFace() const {
        return button == ControllerButton::South || button == ControllerButton::East ||
               button == ControllerButton::West || button == ControllerButton::North;
    }
};

struct PlatformEvents {
    std::vector<PointerButtonEvent> pointerButtons;  // in the order they happened
    Vector2 pointerPosition;                         // latest known, even without motion this frame
    bool pointerMoved = false;
    Vector2 wheel;  // summed this frame; +y scrolls away from the user
    std::vector<TouchEvent> touches;
    std::vector<KeyCode> keysDown;      // first press only, no auto-repeat
    std::vector<double> keysDownTimes;  // event clock of each keysDown entry, when the platform gave one
    std::vector<KeyCode> keysUp;
    std::vector<ControllerButtonEvent> controllerButtons;
    std::string textInput;                  // UTF-8 typed this frame, for input fields
    std::vector<std::string> droppedFiles;  // paths dropped on the window, in order
    bool quitRequested = false;
    bool focusLost = false;
    bool focusGained = false;
    bool resized = false;  // the drawable size changed; ask the window for the new one
    double polledAt = 0;   // event clock when these were gathered, 0 when unknown

    bool pointerWentDown(PointerButton b) const {
        return std::any_of(pointerButtons.begin(), pointerButtons.end(),
                           [b](const PointerButtonEvent& e) { return e.button == b && e.down; });
    }
    bool pointerWentUp(PointerButton b) const {
        return std::any_of(pointerButtons.begin(), pointerButtons.end(),
                           [b](const PointerButtonEvent& e) { return e.button == b && !e.down; });
    }
    bool keyWentDown(KeyCode k) const {
        return std::find(keysDown.begin(), keysDown.end(), k) != keysDown.end();
    }
    bool keyWentUp(KeyCode k) const { return std::find(keysUp.begin(), keysUp.end(), k) != keysUp.end(); }
    bool touchBegan() const {
        return std::any_of(touches.begin(), touches.end(),
                           [](const TouchEvent& t) { return t.phase == TouchPhase::Began; });
    }
    // Any face button of any pad counts as a tap.
    bool faceButtonWentDown() const {
        return std::any_of(controllerButtons.begin(), controllerButtons.end(),
                           [](const ControllerButtonEvent& e) { return e.down && e.isFace(); });
    }
};

}  // namespace engine
