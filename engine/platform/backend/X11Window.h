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

// Xlib ends the process with exit() from inside whatever call found the X server gone: static
// destructors then run under a live game, and progress not yet written is lost. Watched, the
// loss is only noted (said once on stderr) and the game quits through its own path, saving.
void watchConnection(SDL_Window* window);
bool connectionLost();

}  // namespace X11Window
}  // namespace engine
