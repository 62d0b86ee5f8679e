#pragma once

struct SDL_Window;

namespace engine {

// What the X server itself says about an SDL window, for when SDL's own record is wrong. Off X
// (Wayland, offscreen) both answer false. Kept apart: Xlib's macros clash with our names.
namespace X11Window {

// The window's size as the server has it.
bool size(SDL_Window* window, int& w, int& h);
// No window manager that could act on a full-screen request is running.
bool withoutWindowManager(SDL_Window* window);

}  // namespace X11Window
}  // namespace engine
