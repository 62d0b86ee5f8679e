#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/PlatformEvents.h"

namespace engine {

class SdlWindow;

// The desktop window with its OpenGL 3.3 core context. With no display it falls back to an
// offscreen surface, so rendering and screenshots still work on CI.
class Window {
public:
    // Null, with one error logged, when neither a display nor the offscreen driver can give a
    // window with a GL 3.3 core context. The context is current on return.
    static std::unique_ptr<Window> create(int width, int height, std::string_view title,
                                          bool fullScreen = false);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void makeCurrent();
    void swap();
    void setVsync(bool on);

    // Drawable size in pixels (what the renderer fills), not the window's size in points.
    int width() const;
    int height() const;

    // Asks for desktop full screen; isFullScreen reports what the window is now, which may
    // differ when the system refuses.
    void setFullScreen(bool on);
    bool isFullScreen() const;
    bool hasFocus() const;

    // Everything since the last call. Opens game controllers as they connect.
    PlatformEvents pollEvents();

    std::string clipboardText() const;
    bool setClipboardText(std::string_view text);

    std::string_view videoDriver() const;
    // The SDL window and its GL context, opaque, for the developer overlay's GUI backend.
    void* nativeWindow() const;
    void* nativeContext() const;
    bool isOffscreen() const;  // nothing reaches a screen

    // http:// or https:// with a host and no spaces or control characters.
    static bool isOpenableUrl(std::string_view url);
    // Hands the URL to the desktop's handler (xdg-open) as a single argument, never through a
    // shell. False, with a warning, when refused or when the handler cannot be started.
    static bool openUrl(std::string_view url);

private:
    explicit Window(std::unique_ptr<SdlWindow> sdl);

    std::unique_ptr<SdlWindow> sdl_;
};

}  // namespace engine
