#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/platform/KeyCode.h"
#include "engine/platform/PlatformEvents.h"

namespace engine {

// This frame's input. The platform (or a script) feeds events between frames; beginFrame turns
// them into the frame's state, so "went down" queries answer for exactly one frame.
class Input {
public:
    struct Touch {
        enum class Phase { Began, Moved, Stationary, Ended, Canceled };
        int fingerId = 0;
        Vector2 position;
        Phase phase = Phase::Began;
        double timestamp = 0;    // platform event clock, seconds
        bool takenByUi = false;  // began on an interactable UI element: not a tap
    };

    // Queries.
    static bool getMouseButtonDown(int button);  // 0 left, 1 right, 2 middle
    static bool getMouseButton(int button);
    static bool getMouseButtonUp(int button);
    static Vector2 mousePosition();
    static bool getKeyDown(KeyCode key);
    static bool getKey(KeyCode key);
    static bool getKeyUp(KeyCode key);
    // "Fire1": left button or left Ctrl; "Fire2": right button or left Alt.
    static bool getButtonDown(std::string_view name);
    static bool getButton(std::string_view name);
    static float getAxis(std::string_view name);  // "Mouse ScrollWheel"
    static int touchCount();
    static Touch getTouch(int index);
    // Pointer pressed this frame: the left button, a new touch or a controller face button. A
    // press that the UI took (it landed on a button, a list, a field) is not a tap: the press
    // that clicks a start button must not also turn the cube in the same frame.
    static bool tapped();
    // The left button went down this frame on an interactable UI element.
    static bool pointerTakenByUi();
    // Platform event time (seconds) of this frame's first tap, -1 with none. Taps still act in
    // the frame they arrive; the time is kept so timing can be judged finer than a frame.
    static double tapTime();
    // Platform event time of a key that went down this frame, -1 when it did not.
    static double keyDownTime(KeyCode key);
    // The taps of the mouse and of touches alone, without the pads' face buttons.
    static double pointerTapTime();
    // A pad button (of any pad) that went down this frame and its event time, -1 when it did not.
    static bool getPadButtonDown(ControllerButton button);
    static double padButtonDownTime(ControllerButton button);

    // The latest press the platform reported this frame (key, pointer, touch or pad, taken by
    // the UI or not) on the event clock, -1 with none; and the event clock when the latest events were
    // handed over, -1 when unknown. Their difference is how long ago the press happened, finer
    // than a frame, for a UI click as much as for a tap.
    static double lastPressTime();
    static double eventClock();
    static void notePress(double timestamp);
    static void setEventClock(double now);

    // Feeding, for the next beginFrame.
    static void pressMouse(int button, Vector2 position, double timestamp = 0, bool takenByUi = false);
    static void releaseMouse(int button, Vector2 position);
    static void moveMouse(Vector2 position);
    static void pressKey(KeyCode key, double timestamp = 0);
    static void releaseKey(KeyCode key);
    static void addTouch(Touch t);
    static void scroll(float amount);
    // A face button also taps; every button is kept for getPadButtonDown.
    static void pressControllerButton(double timestamp = 0,
                                      ControllerButton button = ControllerButton::South);
    // A press now and its release one frame later.
    static void tap(Vector2 position = {});
    static void tapKey(KeyCode key);

    static void beginFrame();
    static void reset();
};

}  // namespace engine
