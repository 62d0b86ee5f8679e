#include "engine/platform/Screen.h"

#include "engine/platform/Window.h"

namespace engine {

namespace {
// The window is reached through calls taken when it is handed over, so a run that never opens
// one (tonvia-sim) never links the window's code, nor loads SDL at start.
struct WindowCalls {
    int (*width)(const Window&) = nullptr;
    int (*height)(const Window&) = nullptr;
    void (*setFullScreen)(Window&, bool) = nullptr;
    bool (*isFullScreen)(const Window&) = nullptr;
};
struct ScreenState {
    Window* window = nullptr;
    WindowCalls calls;
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
};
ScreenState& state() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return state().window ? state().calls.width(*state().window) : state().width; }
int Screen::height() { return state().window ? state().calls.height(*state().window) : state().height; }

void Screen::setFullScreen(bool on) {
    if (state().window) state().calls.setFullScreen(*state().window, on);
}

bool Screen::fullScreen() { return state().window && state().calls.isFullScreen(*state().window); }

void Screen::setWindow(Window* window) {
    state().window = window;
    state().calls = {[](const Window& w) { return w.width(); }, [](const Window& w) { return w.height(); },
                     [](Window& w, bool on) { w.setFullScreen(on); },
                     [](const Window& w) { return w.isFullScreen(); }};
}
Window* Screen::window() { return state().window; }

void Screen::setHeadlessSize(int width, int height) {
    state().width = width > 0 ? width : kDefaultWidth;
    state().height = height > 0 ? height : kDefaultHeight;
}

}  // namespace engine
