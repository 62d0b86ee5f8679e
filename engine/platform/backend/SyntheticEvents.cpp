/*
 * Builds zeroed SDL events from the engine's own key, button and position types and pushes them
 * onto SDL's event queue. Two overloads of toSdl() translate codes, focusedWindowId() fills the
 * window field where the event has one to fill, and push() turns SDL's answer into the bool the
 * public methods return. Nothing is kept between calls, so a caller sends a press and its release
 * as two calls. Pushing input this way does not change the device state SDL itself tracks, such as
 * its keyboard state array.
 */
#include "engine/platform/backend/SyntheticEvents.h"

#include <SDL2/SDL.h>

namespace engine {

namespace {

SDL_Keycode toSdl(KeyCode k) {
    int i = static_cast<int>(k);
    // These ranges need KeyCode and SDL to number their members consecutively in the same order: C
    // is 2 past A, so it becomes SDLK_a + 2, which is SDLK_c.
    if (k >= KeyCode::A && k <= KeyCode::Z) return SDLK_a + (i - static_cast<int>(KeyCode::A));
    if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9) return SDLK_0 + (i - static_cast<int>(KeyCode::Alpha0));
    if (k >= KeyCode::F1 && k <= KeyCode::F12) return SDLK_F1 + (i - static_cast<int>(KeyCode::F1));
    switch (k) {
        case KeyCode::UpArrow:
            return SDLK_UP;
        case KeyCode::DownArrow:
            return SDLK_DOWN;
        case KeyCode::LeftArrow:
            return SDLK_LEFT;
        case KeyCode::RightArrow:
            return SDLK_RIGHT;
        case KeyCode::Space:
            return SDLK_SPACE;
        case KeyCode::Return:
            return SDLK_RETURN;
        case KeyCode::Escape:
            return SDLK_ESCAPE;
        case KeyCode::Backspace:
            return SDLK_BACKSPACE;
        case KeyCode::Tab:
            return SDLK_TAB;
        case KeyCode::Delete:
            return SDLK_DELETE;
        case KeyCode::LeftControl:
            return SDLK_LCTRL;
        case KeyCode::RightControl:
            return SDLK_RCTRL;
        case KeyCode::LeftAlt:
            return SDLK_LALT;
        case KeyCode::RightAlt:
            return SDLK_RALT;
        case KeyCode::LeftShift:
            return SDLK_LSHIFT;
        case KeyCode::RightShift:
            return SDLK_RSHIFT;
        default:
            return SDLK_UNKNOWN;
    }
}

// SDL's letters A, B, X and Y stand for the lower, right, left and upper face buttons, so the
// compass names pair with them in that order.
Uint8 toSdl(ControllerButton b) {
    switch (b) {
        case ControllerButton::South:
            return SDL_CONTROLLER_BUTTON_A;
        case ControllerButton::East:
            return SDL_CONTROLLER_BUTTON_B;
        case ControllerButton::West:
            return SDL_CONTROLLER_BUTTON_X;
        case ControllerButton::North:
            return SDL_CONTROLLER_BUTTON_Y;
        case ControllerButton::Start:
            return SDL_CONTROLLER_BUTTON_START;
        case ControllerButton::Back:
            return SDL_CONTROLLER_BUTTON_BACK;
        case ControllerButton::LeftShoulder:
            return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        case ControllerButton::RightShoulder:
            return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
        case ControllerButton::DPadUp:
            return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case ControllerButton::DPadDown:
            return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case ControllerButton::DPadLeft:
            return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case ControllerButton::DPadRight:
            return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        default:
            return SDL_CONTROLLER_BUTTON_MISC1;
    }
}

// Finds the window through the GL context current on the calling thread; without one the id is 0,
// which SDL uses for no window.
Uint32 focusedWindowId() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w ? SDL_GetWindowID(w) : 0;
}

// SDL_PushEvent copies the event, so a local one will do. It returns 0 when a filter dropped the
// event and a negative number on error; both count as false here.
bool push(SDL_Event& e) { return SDL_PushEvent(&e) == 1; }

}  // namespace

bool SyntheticEvents::key(KeyCode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = focusedWindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = toSdl(key);
    // Looked up through the current keyboard layout, so the scancode agrees with the keycode just
    // set. The zeroed event leaves repeat and mod at 0.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    return push(e);
}

bool SyntheticEvents::pointerButton(PointerButton button, bool down, Vector2 p) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = focusedWindowId();
    // A button other than Right or Middle is sent as the left one.
    e.button.button = button == PointerButton::Right    ? SDL_BUTTON_RIGHT
                      : button == PointerButton::Middle ? SDL_BUTTON_MIDDLE
                                                        : SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    // Whole pixels: the cast drops the fraction, so 10.9 becomes 10.
    e.button.x = static_cast<Sint32>(p.x);
    e.button.y = static_cast<Sint32>(p.y);
    return push(e);
}

bool SyntheticEvents::pointerMove(Vector2 p) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = focusedWindowId();
    e.motion.x = static_cast<Sint32>(p.x);
    e.motion.y = static_cast<Sint32>(p.y);
    return push(e);
}

bool SyntheticEvents::wheel(float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = focusedWindowId();
    // The integer fields take whole steps and the precise ones keep the fraction: a scroll of 0.5
    // gives x = 0 and preciseX = 0.5.
    e.wheel.x = static_cast<Sint32>(x);
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return push(e);
}

bool SyntheticEvents::touch(std::int64_t fingerId, TouchPhase phase, Vector2 n) {
    SDL_Event e{};
    // A phase other than Began or Moved lifts the finger.
    e.type = phase == TouchPhase::Began   ? SDL_FINGERDOWN
             : phase == TouchPhase::Moved ? SDL_FINGERMOTION
                                          : SDL_FINGERUP;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = static_cast<SDL_FingerID>(fingerId);
    // SDL gives finger positions as fractions of the window, so 0.5 is the middle, unlike the
    // pixels used for the pointer.
    e.tfinger.x = n.x;
    e.tfinger.y = n.y;
    e.tfinger.pressure = 1;
    return push(e);
}

bool SyntheticEvents::controllerButton(int controller, ControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    // SDL reads this as the joystick instance id, not the device index.
    e.cbutton.which = controller;
    e.cbutton.button = toSdl(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return push(e);
}

bool SyntheticEvents::quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return push(e);
}

bool SyntheticEvents::dropFile(const std::string& path) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path.c_str());  // the queue's reader frees it, as SDL's own drops
    e.drop.windowID = focusedWindowId();
    // A refused event has no reader to free the copied path, so it is freed here.
    if (push(e)) return true;
    SDL_free(e.drop.file);
    return false;
}

// Only posts the notification; the window's real focus stays as it was.
bool SyntheticEvents::focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = focusedWindowId();
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return push(e);
}

}  // namespace engine
