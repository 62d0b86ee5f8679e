#include "engine/platform/backend/X11Window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <unistd.h>

#include <atomic>

namespace engine::X11Window {

namespace {
std::atomic<bool> lost{false};

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's own message goes with its exit; this one says what happens instead.
int onIoError(Display*) {
    if (!lost.exchange(true)) {
        static const char kMsg[] = "tonvia: the connection to the X server was lost; saving and quitting\n";
        (void)!::write(2, kMsg, sizeof kMsg - 1);
    }
    return 0;
}

// Returning (instead of exiting) leaves the display marked dead: later calls on it fail at once.
void onIoErrorExit(Display*, void*) { lost.store(true); }

// Requests already sent when the server went (a swap of a window that is gone) come back as
// errors, whose default handler exits as well.
XErrorHandler previousErrorHandler = nullptr;
int onError(Display* display, XErrorEvent* e) {
    if (lost.load()) return 0;
    return previousErrorHandler ? previousErrorHandler(display, e) : 0;
}

bool x11Of(SDL_Window* window, Display*& display, ::Window& xwindow) {
    SDL_SysWMinfo info;
    // SDL checks this version to learn the struct's layout, so it must be filled in before the
    // call.
    SDL_VERSION(&info.version);
    // A build with X11 support may still be running on another video driver, hence the check at
    // run time.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr;
}
#endif
}  // namespace

bool size(SDL_Window* window, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!x11Of(window, display, xwindow)) return false;
    XWindowAttributes a;
    // w and h are written only on success, so the caller's values survive a failure.
    if (!XGetWindowAttributes(display, xwindow, &a) || a.width <= 0 || a.height <= 0) return false;
    w = a.width;
    h = a.height;
    return true;
#else
    (void)window, (void)w, (void)h;
    return false;
#endif
}

// A window manager that can act on a full-screen request names itself on the root window.
bool withoutWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!x11Of(window, display, xwindow)) return false;
    // True means look up without creating: None shows that no client has ever used this name, so
    // no window manager has set the property.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int rc = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                &format, &count, &after, &data);
    // A missing property still returns Success, with a count of 0, so rc alone proves nothing.
    const bool named = rc == Success && data && count == 1;
    if (data) XFree(data);
    return !named;
#else
    (void)window;
    return false;
#endif
}

void watchConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!x11Of(window, display, xwindow)) return;
    XSetIOErrorHandler(onIoError);
    XSetIOErrorExitHandler(display, onIoErrorExit, nullptr);
    if (XErrorHandler previous = XSetErrorHandler(onError); previous != onError)
        previousErrorHandler = previous;
#else
    (void)window;
#endif
}

bool connectionLost() { return lost.load(); }

}  // namespace engine::X11Window
