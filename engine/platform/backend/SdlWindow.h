#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/PlatformEvents.h"

struct SDL_Window;

namespace engine {

// SDL2 window, GL context and event pump behind Window. SDL types stay opaque here so that
// including this header drags no SDL into the rest of the engine.
class SdlWindow {
public:
    static std::unique_ptr<SdlWindow> create(int width, int height, std::string_view title, bool fullScreen);
    // Virtual so that code which may touch a window (Window's forwarders) reaches SDL only through
    // the table that create() fills: a program that never creates one links and loads no SDL.
    virtual ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    virtual void makeCurrent();
    virtual void swap();
    virtual void setVsync(bool on);
    virtual int drawableWidth() const;
    virtual int drawableHeight() const;
    virtual void setFullScreen(bool on);
    virtual bool isFullScreen() const;
    bool hasFocus() const { return focused_; }
    virtual PlatformEvents pollEvents();
    virtual std::string clipboardText() const;
    virtual bool setClipboardText(std::string_view text);
    std::string_view videoDriver() const { return driver_; }
    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

private:
    SdlWindow() = default;
    Vector2 toPixels(float x, float y) const;  // window points to drawable pixels
    void openController(int deviceIndex);
    void closeController(int instanceId);
    void stickMoved(PlatformEvents& out, int controller, int axis, int value, double when);
    // The size the window really has; see realW_.
    void windowSize(int& w, int& h) const;
    bool refreshRealSize();  // true when it changed
    void fillScreenByHand(bool on);

    struct StickState {
        int controller = 0;
        int axis = 0;
        int side = 0;  // -1, 0, +1: which d-pad direction the stick holds down
    };

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string driver_;
    bool focused_ = true;
    bool controllersReady_ = false;
    Vector2 pointer_;
    std::vector<std::pair<int, void*>> controllers_;  // instance id, SDL_GameController*
    std::vector<StickState> sticks_;
    // On X the window's own geometry, asked of the server: SDL takes a full-screen request as
    // done and reports the screen's size even when no window manager carried it out. 0: not X.
    int realW_ = 0, realH_ = 0;
    // Full screen made by moving and sizing the window ourselves (no window manager to ask),
    // and the windowed place to go back to.
    bool ownFullScreen_ = false;
    int savedX_ = 0, savedY_ = 0, savedW_ = 0, savedH_ = 0;
};

}  // namespace engine
