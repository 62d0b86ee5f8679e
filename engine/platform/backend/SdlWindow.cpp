/*
 * Opens an SDL2 window with a GL context, and turns SDL's event queue into the engine's
 * PlatformEvents. create() does the whole setup and hands back a finished object, or null;
 * pollEvents() then drains the queue once per call, keeping pointer, focus, pad and stick state
 * between calls. Sizes come from realW_ and realH_ when the X server gave them, otherwise from
 * SDL, and refreshRealSize() has to run after anything that may resize the window. Once the X
 * connection is lost, swapping stops, polling reports only a quit, and the destructor leaves the
 * window alone.
 */
#include "engine/platform/backend/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/log/Log.h"
#include "engine/platform/KeyCode.h"
#include "engine/platform/ProgramFiles.h"
#include "engine/platform/backend/X11Window.h"

namespace engine {

namespace {

// The desktop entry's StartupWMClass and the icon's name.
constexpr const char* kWindowClass = "tonvia";

// Letters, digits and function keys are mapped by offset, so KeyCode must keep each of those runs
// consecutive and in SDL's order: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2. A key with no
// counterpart gives None, which pollEvents() drops.
KeyCode toKeyCode(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        default:
            return KeyCode::None;
    }
}

// Face buttons are named by position, not by label: SDL's A is the bottom one, hence South. Unlike
// unknown keys, an unlisted button is still reported, as Other.
ControllerButton toControllerButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return ControllerButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return ControllerButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return ControllerButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return ControllerButton::North;
        case SDL_CONTROLLER_BUTTON_START:
            return ControllerButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return ControllerButton::Back;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return ControllerButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return ControllerButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return ControllerButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return ControllerButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return ControllerButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return ControllerButton::DPadRight;
        default:
            return ControllerButton::Other;
    }
}

PointerButton toPointerButton(Uint8 b) {
    if (b == SDL_BUTTON_RIGHT) return PointerButton::Right;
    if (b == SDL_BUTTON_MIDDLE) return PointerButton::Middle;
    return PointerButton::Left;
}

// One attempt on the current video driver: window plus a 3.3 core context, or the reason why not.
bool openOn(int width, int height, const std::string& title, bool fullScreen, SDL_Window*& window,
            SDL_GLContext& context, std::string& why) {
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first. The reset clears whatever an earlier attempt left behind.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // With high DPI allowed, the drawable can have more pixels than the window has points, which
    // is why pointer positions go through toPixels().
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        why = SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        why = SDL_GetError();
        // The window goes too, and the pointer back to null, because create() takes a non-null
        // window as success and would otherwise not try the next driver.
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    return true;
}

// Who the window is to the desktop: the class its menu entry names (StartupWMClass), so the
// window is grouped with the entry, and the same name for the sound server and the session.
void nameTheApp() {
    SDL_SetHint(SDL_HINT_APP_NAME, "Tonvia");
    // The last argument 0 keeps a value already in the environment. These must be set before the
    // video subsystem starts, since the drivers read them then.
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
}

// The icon the window shows in the task bar and switcher, from the content folder beside the
// program (a bitmap with alpha, which SDL reads itself); without one the desktop shows its own.
void setIcon(SDL_Window* window) {
    std::string content = ProgramFiles::contentFolder();
    if (content.empty()) return;
    SDL_Surface* icon = SDL_LoadBMP((content + "/icons/tonvia.bmp").c_str());
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, so the surface can be freed at once.
    SDL_FreeSurface(icon);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::create(int width, int height, std::string_view title, bool fullScreen) {
    std::string name(title);
    nameTheApp();
    std::string why;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // First whatever display the session has, then the offscreen driver so CI still renders.
    for (int attempt = 0; attempt < 2 && !window; ++attempt) {
        if (attempt == 1) {
            // If the first attempt already ran on the offscreen driver, a second would only repeat
            // it. SDL_GetHint also sees the environment variable of that name.
            const char* current = SDL_GetHint(SDL_HINT_VIDEODRIVER);
            if (current && std::string_view(current) == "offscreen") break;
            // Override priority is needed because a driver set in the environment outranks a hint
            // of normal priority.
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = SDL_GetError();
            continue;
        }
        // SDL chooses its video driver when the subsystem starts, so it has to be shut down here
        // for the next attempt to pick another. After a failed init there is nothing to shut down,
        // hence the continue above.
        if (!openOn(width, height, name, fullScreen, window, context, why)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // By now why holds the reason from the last attempt that ran.
    if (!window) {
        Log::error("Window: no display and no offscreen video driver could give an OpenGL 3.3 window (" +
                   why + ")");
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->window_ = window;
    w->context_ = context;
    const char* driver = SDL_GetCurrentVideoDriver();
    w->driver_ = driver ? driver : "";
    X11Window::watchConnection(window);
    // The swap interval set further down applies to the current context, so this has to come
    // first.
    SDL_GL_MakeCurrent(window, context);
    setIcon(window);
    // One extra hold on the GL driver for the rest of the process: closing the last window must
    // not unload it, or a leak checker at exit sees the driver's own allocations with no module
    // name to excuse them by.
    static bool driverHeld = false;
    // SDL counts loads of the library, and this one has no matching unload. The static flag keeps
    // it to one however many windows are created, and a failed load is tried again with the next
    // window.
    if (!driverHeld) driverHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    SDL_GL_SetSwapInterval(0);
    // Pads are optional: without the subsystem the game still plays on mouse and keys.
    w->controllersReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // Typed characters reach pollEvents() as SDL_TEXTINPUT only while text input is on.
    SDL_StartTextInput();
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    // A window opened full screen has no windowed place to remember, so leaving that mode goes to
    // the requested size, centred.
    w->savedX_ = w->savedY_ = SDL_WINDOWPOS_CENTERED;
    w->savedW_ = width;
    w->savedH_ = height;
    // The real size must be known before toPixels() can scale the first pointer position.
    w->refreshRealSize();
    w->pointer_ = w->toPixels(static_cast<float>(mx), static_cast<float>(my));
    return w;
}

// Pads are closed before their subsystem, and both before the connection check, as they do not
// depend on the display server. The game controller subsystem is quit only if its init succeeded,
// because SDL counts the holds.
SdlWindow::~SdlWindow() {
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    controllers_.clear();
    if (controllersReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // With the server gone there is nothing left to close on it; the process ends next.
    if (X11Window::connectionLost()) return;
    // The context is deleted while the window it was made for still exists.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }
void SdlWindow::swap() {
    if (!X11Window::connectionLost()) SDL_GL_SwapWindow(window_);
}
void SdlWindow::setVsync(bool on) {
    // Adaptive first: a missed frame tears instead of halving the rate.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    // Reached with vsync on only when the driver refuses the adaptive mode; plain vsync is then
    // the fallback.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

// The size in the units SDL uses for window sizes and mouse positions. The server's figures count
// only when both are positive; otherwise SDL's own answer is used.
void SdlWindow::windowSize(int& w, int& h) const {
    if (realW_ > 0 && realH_ > 0) {
        w = realW_;
        h = realH_;
        return;
    }
    SDL_GetWindowSize(window_, &w, &h);
}

bool SdlWindow::refreshRealSize() {
    int w = 0, h = 0;
    // With no answer from X both become 0, which sends windowSize() and the drawable sizes back to
    // SDL.
    if (!X11Window::size(window_, w, h)) w = h = 0;
    const bool changed = w != realW_ || h != realH_;
    realW_ = w;
    realH_ = h;
    return changed;
}

// X has no pixel scaling under SDL 2, so there the window's size is the drawable's.
int SdlWindow::drawableWidth() const {
    int w = 0, h = 0;
    if (realW_ > 0) return realW_;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlWindow::drawableHeight() const {
    int w = 0, h = 0;
    if (realH_ > 0) return realH_;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// Entering stores the position and size, drops the border and covers the display; leaving restores
// them. A 1280x720 window at (100, 80) on a 1920x1080 display whose origin is (1920, 0) moves to
// (1920, 0) at 1920x1080, and later returns to (100, 80) at 1280x720. If the display's bounds
// cannot be read, nothing changes and ownFullScreen_ stays false.
void SdlWindow::fillScreenByHand(bool on) {
    if (on) {
        SDL_Rect bounds;
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
            Log::warning(std::string("Window: full screen refused (") + SDL_GetError() + ")");
            return;
        }
        // Must be read before the border, position and size change below, or the way back is lost.
        SDL_GetWindowPosition(window_, &savedX_, &savedY_);
        windowSize(savedW_, savedH_);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        ownFullScreen_ = true;
    } else {
        // Opened full screen, SDL holds the mode; leaving it does not size the window back.
        if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))
            SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, savedW_, savedH_);
        SDL_SetWindowPosition(window_, savedX_, savedY_);
        ownFullScreen_ = false;
    }
}

void SdlWindow::setFullScreen(bool on) {
    // Besides saving work, this protects the saved size: a second request for full screen would
    // store the screen's size as the windowed one.
    if (on == isFullScreen()) return;
    if (X11Window::withoutWindowManager(window_)) {
        // Nobody would act on the request: fill the screen ourselves, and go back the same way.
        fillScreenByHand(on);
    } else {
        // Taken before the switch, while the window still has its windowed size.
        if (on) windowSize(savedW_, savedH_);
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            Log::warning(std::string("Window: full screen switch refused (") + SDL_GetError() + ")");
        // Not every driver puts the windowed size back by itself.
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        // Only after the window has really left full screen: if SDL still says 1920x1080 where
        // 1280x720 was saved, the saved size is asked for. A refused switch leaves the size alone.
        if (!on && !isFullScreen() && savedW_ > 0 && (w != savedW_ || h != savedH_))
            SDL_SetWindowSize(window_, savedW_, savedH_);
    }
    // Whatever was granted, the frame is laid out for the size the window has.
    refreshRealSize();
}

// Two sources, as SDL's flags know nothing of a screen filled by fillScreenByHand().
bool SdlWindow::isFullScreen() const {
    return ownFullScreen_ ||
           (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

std::string SdlWindow::clipboardText() const {
    char* text = SDL_GetClipboardText();
    // SDL hands over memory the caller must free, so the text is copied first; null becomes an
    // empty string.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

bool SdlWindow::setClipboardText(std::string_view text) {
    // SDL wants a zero-terminated string, which a string_view does not promise, hence the copy.
    return SDL_SetClipboardText(std::string(text).c_str()) == 0;
}

// Scales each axis by drawable size over window size: with 800 points across 1600 pixels, x = 100
// becomes 200. Where the server's size is in use both are equal and the factor is 1. A zero window
// size also gives 1, avoiding a division by zero.
Vector2 SdlWindow::toPixels(float x, float y) const {
    int ww = 0, wh = 0;
    windowSize(ww, wh);
    float sx = ww > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(drawableHeight()) / static_cast<float>(wh) : 1.0f;
    return {x * sx, y * sy};
}

// The device index only serves to open the pad, since it can shift as devices come and go. The
// instance id stays with the pad while it is connected, so controllers_ is keyed by that.
void SdlWindow::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    auto known =
        std::find_if(controllers_.begin(), controllers_.end(), [id](auto& c) { return c.first == id; });
    if (known != controllers_.end()) {
        SDL_GameControllerClose(pad);  // already open: SDL counts the extra open
        return;
    }
    controllers_.emplace_back(id, pad);
}

void SdlWindow::closeController(int instanceId) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [instanceId](auto& c) { return c.first == instanceId; });
    // A device that was never opened, such as a joystick SDL has no pad mapping for, is not in the
    // list.
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
    controllers_.erase(it);
}

namespace {
// SDL stamps events in milliseconds since it started.
double eventSeconds(Uint32 ms) { return static_cast<double>(ms) / 1000.0; }
}  // namespace

// Turns one stick axis into d-pad presses and releases, remembering per controller and axis which
// direction is held. Events come out only when that direction changes.
void SdlWindow::stickMoved(PlatformEvents& out, int controller, int axis, int value, double when) {
    // Past half way the stick reads as a d-pad press; back under a third, as its release, so a
    // stick resting near the edge does not chatter.
    constexpr int kPress = 16384, kRelease = 10923;
    auto it = std::find_if(sticks_.begin(), sticks_.end(),
                           [&](const StickState& s) { return s.controller == controller && s.axis == axis; });
    if (it == sticks_.end()) {
        // An axis seen for the first time starts centred, so its first push counts as a press.
        sticks_.push_back(StickState{controller, axis, 0});
        it = sticks_.end() - 1;
    }
    // Between the two thresholds the old side is kept. Going 20000, 12000, 5000 gives 1, 1, 0: a
    // press, nothing, then a release. A first value of 12000 stays at 0, as it never reached the
    // press threshold.
    int side = value >= kPress ? 1 : value <= -kPress ? -1 : (std::abs(value) < kRelease ? 0 : it->side);
    if (side == it->side) return;
    const bool horizontal = axis == SDL_CONTROLLER_AXIS_LEFTX;
    auto dir = [&](int s) {
        if (horizontal) return s > 0 ? ControllerButton::DPadRight : ControllerButton::DPadLeft;
        // SDL's vertical axis grows downwards, so a positive side is Down.
        return s > 0 ? ControllerButton::DPadDown : ControllerButton::DPadUp;
    };
    // The old direction is released before the new one is pressed, so a stick flung from 20000 to
    // -20000 in one event never holds Left and Right together.
    if (it->side != 0) out.controllerButtons.push_back({controller, dir(it->side), false, when});
    if (side != 0) out.controllerButtons.push_back({controller, dir(side), true, when});
    it->side = side;
}

PlatformEvents SdlWindow::pollEvents() {
    PlatformEvents out;
    SDL_Event e;
    // Kept for scaling touches, and read again on a size change so that later touches in the same
    // batch use the new size.
    int dw = drawableWidth(), dh = drawableHeight();
    if (X11Window::connectionLost()) {
        out.quitRequested = true;
        return out;
    }
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.quitRequested = true;
                break;
            case SDL_DROPFILE:
                // In SDL 2 the file name belongs to the receiver, who must free it once copied.
                if (e.drop.file) {
                    out.droppedFiles.emplace_back(e.drop.file);
                    SDL_free(e.drop.file);
                }
                break;
            case SDL_WINDOWEVENT:
                // The queue is shared by the whole process, so events of any other SDL window are
                // skipped.
                if (e.window.windowID != SDL_GetWindowID(window_)) break;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    focused_ = true;
                    out.focusGained = true;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    focused_ = false;
                    out.focusLost = true;
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // A window manager sizes the window when it likes; ask the server what it is
                    // now, once per change rather than a round trip every frame.
                    refreshRealSize();
                    dw = drawableWidth(), dh = drawableHeight();
                    out.resized = true;
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    out.quitRequested = true;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat is dropped, so a held key gives one press; repeated characters still
                // arrive through SDL_TEXTINPUT.
                if (e.key.repeat) break;
                KeyCode k = toKeyCode(e.key.keysym.sym);
                if (k == KeyCode::None) break;
                (e.type == SDL_KEYDOWN ? out.keysDown : out.keysUp).push_back(k);
                // Runs alongside keysDown: entry i is the time of key i. Unknown keys leave before
                // either list grows, which keeps the two in step.
                if (e.type == SDL_KEYDOWN) out.keysDownTimes.push_back(eventSeconds(e.key.timestamp));
                break;
            }
            case SDL_TEXTINPUT:
                // Appended, because several text events can arrive in one poll.
                out.textInput += e.text.text;
                break;
            case SDL_MOUSEMOTION:
                pointer_ = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                out.pointerMoved = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                pointer_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                PointerButtonEvent p;
                p.button = toPointerButton(e.button.button);
                p.down = e.type == SDL_MOUSEBUTTONDOWN;
                p.position = pointer_;
                // SDL can also report a finger as a mouse, marked with this id. The flag lets a
                // reader tell such a click from a real one, as the same finger may appear in
                // touches too.
                p.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
                p.timestamp = eventSeconds(e.button.timestamp);
                out.pointerButtons.push_back(p);
                break;
            }
            case SDL_MOUSEWHEEL: {
                // A flipped wheel (natural scrolling) reports reversed signs; multiplying by -1
                // undoes it, so -1.5 counts as 1.5.
                float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                out.wheel += Vector2(e.wheel.preciseX, e.wheel.preciseY) * dir;
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                TouchEvent t;
                t.id = static_cast<std::int64_t>(e.tfinger.fingerId);
                t.phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                          : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                   : TouchPhase::Moved;
                // SDL gives finger positions as fractions of the window, so they are scaled by the
                // drawable size directly and not by toPixels(): 0.5 across 1080 pixels is 540.
                t.position = {e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)};
                t.timestamp = eventSeconds(e.tfinger.timestamp);
                out.touches.push_back(t);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // Here which is a device index, while the removal event below carries an instance
                // id. SDL also sends this for pads already plugged in at start.
                openController(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                closeController(e.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                ControllerButtonEvent b;
                b.controller = e.cbutton.which;
                b.button = toControllerButton(e.cbutton.button);
                b.down = e.type == SDL_CONTROLLERBUTTONDOWN;
                b.timestamp = eventSeconds(e.cbutton.timestamp);
                out.controllerButtons.push_back(b);
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                // Only the left stick acts as a d-pad; other axes are ignored.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                    stickMoved(out, e.caxis.which, e.caxis.axis, e.caxis.value,
                               eventSeconds(e.caxis.timestamp));
                break;
            default:
                break;
        }
    }
    // Filled in even when nothing moved, from the last known position.
    out.pointerPosition = pointer_;
    // The same millisecond clock as the event stamps, so the difference is an event's age: 12.016
    // against 12.004 is 12 ms.
    out.polledAt = eventSeconds(SDL_GetTicks());
    return out;
}

}  // namespace engine
