#include "engine/platform/Screen.h"

#include "engine/platform/Window.h"

namespace engine {

namespace {
struct ScreenState {
    Window* window = nullptr;
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
};
ScreenState& state() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return state().window ? state().window->width() : state().width; }
int Screen::height() { return state().window ? state().window->height() : state().height; }

void Screen::setFullScreen(bool on) {
    if (state().window) state().window->setFullScreen(on);
}

bool Screen::fullScreen() { return state().window && state().window->isFullScreen(); }

void Screen::setWindow(Window* window) { state().window = window; }
Window* Screen::window() { return state().window; }

void Screen::setHeadlessSize(int width, int height) {
    state().width = width > 0 ? width : kDefaultWidth;
    state().height = height > 0 ? height : kDefaultHeight;
}

}  // namespace engine
