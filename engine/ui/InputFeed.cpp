#include "engine/ui/InputFeed.h"

#include <optional>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

int buttonIndex(PointerButton b) {
    switch (b) {
        case PointerButton::Right:
            return 1;
        case PointerButton::Middle:
            return 2;
        case PointerButton::Left:
        default:
            return 0;
    }
}

Input::Touch::Phase phaseOf(TouchPhase p) {
    switch (p) {
        case TouchPhase::Moved:
            return Input::Touch::Phase::Moved;
        case TouchPhase::Ended:
            return Input::Touch::Phase::Ended;
        case TouchPhase::Canceled:
            return Input::Touch::Phase::Canceled;
        case TouchPhase::Began:
        default:
            return Input::Touch::Phase::Began;
    }
}

std::optional<NavCommand> navCommandOf(KeyCode k) {
    switch (k) {
        case KeyCode::Return:
        case KeyCode::Space:
            return NavCommand::Submit;
        case KeyCode::Escape:
            return NavCommand::Cancel;
        case KeyCode::UpArrow:
            return NavCommand::Up;
        case KeyCode::DownArrow:
            return NavCommand::Down;
        case KeyCode::LeftArrow:
            return NavCommand::Left;
        case KeyCode::RightArrow:
            return NavCommand::Right;
        case KeyCode::Tab:
            return NavCommand::Next;
        default:
            return std::nullopt;
    }
}

bool isShift(KeyCode k) { return k == KeyCode::LeftShift || k == KeyCode::RightShift; }

// Held here too: under a modal form no key reaches Input, yet Shift+Tab must still go back.
int& shiftsHeld() {
    static int held = 0;
    return held;
}

std::optional<NavCommand> navCommandOf(ControllerButton b) {
    switch (b) {
        case ControllerButton::South:
            return NavCommand::Submit;
        case ControllerButton::East:
            return NavCommand::Cancel;
        case ControllerButton::DPadUp:
            return NavCommand::Up;
        case ControllerButton::DPadDown:
            return NavCommand::Down;
        case ControllerButton::DPadLeft:
            return NavCommand::Left;
        case ControllerButton::DPadRight:
            return NavCommand::Right;
        default:
            return std::nullopt;
    }
}

}  // namespace

InputFeed::Result InputFeed::apply(const PlatformEvents& ev) {
    Result r;
    EventSystem& ui = EventSystem::current();
    r.quit = ev.quitRequested;

    Input::setEventClock(ev.polledAt);
    // Text first: a key that ends an edit should see the characters typed before it.
    if (!ev.textInput.empty()) ui.textInput(ev.textInput);

    // The UI sees each press first: one it takes is not the game's tap, even when its click
    // (in this same frame, for a quick click) hides the button it landed on.
    for (const PointerButtonEvent& b : ev.pointerButtons) {
        int index = buttonIndex(b.button);
        if (b.button != PointerButton::Left) {
            if (b.down)
                Input::pressMouse(index, b.position, b.timestamp);
            else
                Input::releaseMouse(index, b.position);
            continue;
        }
        ui.pointerMove(b.position);
        if (b.down) {
            Input::notePress(b.timestamp);
            bool taken = ui.pointerDown(b.position);
            Input::pressMouse(index, b.position, b.timestamp, taken);
        } else {
            Input::releaseMouse(index, b.position);
            ui.pointerUp(b.position);
        }
    }
    if (ev.pointerMoved) {
        Input::moveMouse(ev.pointerPosition);
        ui.pointerMove(ev.pointerPosition);
    }
    if (ev.wheel.x != 0 || ev.wheel.y != 0) {
        Input::scroll(ev.wheel.y);
        ui.scroll(ev.pointerPosition, ev.wheel);
    }
    for (const TouchEvent& t : ev.touches) {
        Input::Touch touch;
        touch.fingerId = static_cast<int>(t.id);
        touch.position = t.position;
        touch.phase = phaseOf(t.phase);
        touch.timestamp = t.timestamp;
        // The system's mouse copy of a finger clicks the UI; the touch itself must not tap
        // through the button it landed on.
        if (t.phase == TouchPhase::Began) Input::notePress(t.timestamp);
        if (t.phase == TouchPhase::Began) touch.takenByUi = ui.wouldTake(t.position);
        Input::addTouch(touch);
    }
    for (std::size_t i = 0; i < ev.keysDown.size(); ++i) {
        KeyCode k = ev.keysDown[i];
        double when = i < ev.keysDownTimes.size() ? ev.keysDownTimes[i] : 0;
        if (isShift(k)) ++shiftsHeld();
        Input::notePress(when);
        if (ui.keyDown(k)) continue;
        auto nav = navCommandOf(k);
        if (nav == NavCommand::Next && shiftsHeld() > 0) nav = NavCommand::Previous;
        if (nav && ui.navigate(*nav)) continue;
        // A modal form owns the keyboard: what it does not use is dropped, not passed behind it.
        if (ui.modalScope()) continue;
        Input::pressKey(k, when);
        if (k == KeyCode::Escape) r.escape = true;
    }
    for (KeyCode k : ev.keysUp) {
        if (isShift(k) && shiftsHeld() > 0) --shiftsHeld();
        Input::releaseKey(k);
    }
    for (const ControllerButtonEvent& c : ev.controllerButtons) {
        if (!c.down) continue;
        Input::notePress(c.timestamp);
        if (auto nav = navCommandOf(c.button); nav && ui.navigate(*nav)) continue;
        if (ui.modalScope()) continue;
        Input::pressControllerButton(c.timestamp, c.button);
    }
    return r;
}

}  // namespace engine
