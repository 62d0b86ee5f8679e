#include "engine/ui/InputFeed.h"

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

}  // namespace

InputFeed::Result InputFeed::apply(const PlatformEvents& ev) {
    Result r;
    EventSystem& ui = EventSystem::current();
    r.quit = ev.quitRequested;

    // Text first: a key that ends an edit should see the characters typed before it.
    if (!ev.textInput.empty()) ui.textInput(ev.textInput);

    for (const PointerButtonEvent& b : ev.pointerButtons) {
        int index = buttonIndex(b.button);
        if (b.down)
            Input::pressMouse(index, b.position);
        else
            Input::releaseMouse(index, b.position);
        if (b.button != PointerButton::Left) continue;
        ui.pointerMove(b.position);
        if (b.down)
            ui.pointerDown(b.position);
        else
            ui.pointerUp(b.position);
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
        Input::addTouch(touch);
    }
    for (KeyCode k : ev.keysDown) {
        if (ui.keyDown(k)) continue;
        Input::pressKey(k);
        if (k == KeyCode::Escape) r.escape = true;
    }
    for (KeyCode k : ev.keysUp) Input::releaseKey(k);
    for (const ControllerButtonEvent& c : ev.controllerButtons)
        if (c.down && c.isFace()) Input::pressControllerButton();
    return r;
}

}  // namespace engine
