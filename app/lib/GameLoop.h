#pragma once

#include <cstdio>
#include <string>

#include "app/lib/CountInBeep.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/QuitConfirm.h"
#include "engine/ui/ResumeCountIn.h"

namespace engine {
class DevOverlay;
class Renderer;
class Window;
}  // namespace engine

// The windowed frame loop: events from the window go to Input and the UI in the frame's input
// phase, the engine runs its frame (which draws through the render hook), the window swaps,
// and the loop sleeps to the target frame rate. F11 toggles full screen; closing the window ends
// it, and an Escape nothing else takes on the menu asks "Quit Tonvia?" first. Losing focus pauses the game
// and its audio; getting it back counts 3-2-1 over the still frame before play goes on.
class GameLoop {
public:
    static constexpr int kDefaultFrameRate = 60;
    static constexpr double kNoticeSeconds = 10;
    static constexpr const char* kMenuScene = "Menu2";

    GameLoop(engine::Window& window, engine::Renderer& renderer);
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    // Until quit; the exit code.
    int run();
    // `frames` frames of `dt` each as fast as they go, the last written to `screenshot`.
    bool runFrames(int frames, double dt, const std::string& screenshot);
    // The same while autoplay plays the loaded level, to show a run under way.
    bool playFrames(int frames, double dt, const std::string& screenshot);

    const engine::ResumeCountIn& countIn() const { return countIn_; }
    // run() writes one line per frame to `path`: when the frame ended (steady clock, seconds),
    // how long it took (ms), the active scene, the main music's clock (seconds, - when none) and
    // the resident memory (kB), the main thread's own CPU time in the frame (ms: the work a
    // loaded machine cannot stretch), and the sound device's clock read at the frame's end with
    // the steady clock's time of that reading (seconds; -1 without one), and the output latency
    // the device reports (seconds), and the resident memory that is not file-backed (kB: what the
    // game itself holds, without the libraries' code); then where the frame went (ms): input,
    // scene activation, start, fixed steps, update, routines, late update, destruction, audio,
    // render, the window's event poll and its swap; then the CPU time of all the process's
    // threads since the last line (ms). The loop closes the file.
    void setFrameLog(std::FILE* file);
    // run() writes one line per turn a tap makes to `path`, apart from the frame log:
    // "turn", when the cube turned (steady clock, seconds: the moment the frame's time was taken
    // less how long before it the tap fell), the clip seconds it turned at, the clip seconds the
    // cube stood at after the frame's step, the music's pitch, the milliseconds between the turn
    // and the frame's moment, and "replay" (a watched run's tap) or "tap". Clip seconds are "-"
    // when no music played. The loop closes the file.
    void setTurnLog(std::FILE* file);
    // The developer overlay, drawn over each frame while F3 has it on; may be null.
    void setDevOverlay(engine::DevOverlay* overlay) { devOverlay_ = overlay; }

private:
    // Window-level events the game never sees: focus, full screen, quit.
    void handleWindowEvents(const engine::PlatformEvents& events);
    void drawPaused(double wallSeconds);
    // The store's one notice (progress cannot be saved), shown across the top for a while.
    void updateNotice(double wallSeconds);
    void logFrame(double endSeconds, double frameSeconds, double cpuSeconds);
    static double threadSeconds();

    engine::Window& window_;
    engine::Renderer& renderer_;
    engine::RenderSystem render_;
    engine::ResumeCountIn countIn_;
    CountInBeep countInBeep_;
    engine::PlatformEvents pending_;
    bool quit_ = false;
    std::string notice_;
    double noticeLeft_ = 0;
    engine::UiDrawList noticeDraw_;
    std::FILE* frameLog_ = nullptr;
    std::FILE* turnLog_ = nullptr;
    double frameMoment_ = 0;  // steady seconds at which the frame in progress took its time
    double pollSeconds_ = 0, swapSeconds_ = 0, lastProcessSeconds_ = 0;
    engine::DevOverlay* devOverlay_ = nullptr;
    engine::QuitConfirm quitConfirm_;
    engine::UiDrawList confirmDraw_;
};
