// The developer overlay drawn with Dear ImGui through its SDL2 and OpenGL 3 backends, over the
// game's finished frame. The only file that includes the GUI library.
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/debug/DebugPanels.h"
#include "engine/debug/DevOverlay.h"
#include "engine/debug/DevStats.h"
#include "engine/log/Log.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {

class ImGuiDevOverlay final : public DevOverlay {
public:
    // The context comes first because both backends keep their state in it. The OpenGL backend is
    // started only if the SDL one succeeded.
    ImGuiDevOverlay(SDL_Window* window, void* context) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // nothing written next to the game
        ImGui::StyleColorsDark();
        ok_ = ImGui_ImplSDL2_InitForOpenGL(window, context) && ImGui_ImplOpenGL3_Init("#version 330 core");
    }
    // The backends go before the context, the reverse of construction, because shutting them down
    // still uses it.
    ~ImGuiDevOverlay() override {
        if (ok_) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
        }
        ImGui::DestroyContext();
    }
    bool ok() const { return ok_; }

    // Both backends must begin their frame before ImGui::NewFrame, and every window must be closed
    // before Render builds the draw data.
    void draw(int width, int height) override {
        if (!visible() || !ok_) return;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // Set after the SDL backend's NewFrame, which writes its own window size here; set
        // earlier, the caller's size would be lost.
        ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
        ImGui::NewFrame();
        stats();
        for (DebugScrollPanel* p : DebugPanels::all()) panel(*p);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

private:
    static void stats() {
        const DevStats& s = DevStats::instance();
        // Below the level HUD's top-edge counters, which it would otherwise hide.
        ImGui::SetNextWindowPos(ImVec2(10, 10 + ImGui::GetIO().DisplaySize.y * 0.1f), ImGuiCond_FirstUseEver);
        // A height of 0 lets the window fit its contents. Place and size apply on first use only,
        // so the developer can drag the window afterwards.
        ImGui::SetNextWindowSize(ImVec2(380, 0), ImGuiCond_FirstUseEver);
        ImGui::Begin("Developer (F3)");
        const std::vector<float> frames = s.frameTimes();
        char caption[64];
        std::snprintf(caption, sizeof caption, "avg %.1f ms  worst %.1f ms", s.averageMilliseconds(),
                      s.worstMilliseconds());
        ImGui::Text("Frame time, last %zu frames", frames.size());
        // The graph's top is 10% above the worst frame but at least 34 ms: a worst of 20 ms gives
        // 34, one of 50 ms gives 55. The steady floor keeps small jitter from looking like spikes.
        ImGui::PlotLines("##frames", frames.data(), static_cast<int>(frames.size()), 0, caption, 0.0f,
                         std::max(34.0f, static_cast<float>(s.worstMilliseconds()) * 1.1f), ImVec2(360, 80));
        if (auto off = s.musicOffset())
            ImGui::Text("Music clock ahead of the device: %+.1f ms", *off * 1000.0);
        else
            ImGui::TextDisabled("Music clock: no music on a device clock");
        ImGui::Separator();
        ImGui::Text("Scene loads (the frame each came in)");
        if (s.loads().empty()) ImGui::TextDisabled("none yet");
        for (const DevStats::Load& l : s.loads())
            ImGui::Text("%-12s %7.1f ms", l.scene.c_str(), l.milliseconds);
        ImGui::End();
    }

    // Draws one registered panel at its fixed place and trades scroll positions with its owner
    // through scroll and setScroll.
    static void panel(DebugScrollPanel& p) {
        ImGui::SetNextWindowPos(ImVec2(p.view.x, p.view.y), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(p.view.width, p.view.height), ImGuiCond_Always);
        ImGui::SetNextWindowContentSize(ImVec2(p.content.width, p.content.height));
        ImGui::Begin(p.title.c_str(), nullptr,
                     ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoSavedSettings);
        // A position set from outside (a script, a saved value) moves the view; otherwise the
        // view keeps its own and hands it back below.
        if (p.scroll) {
            // Only a value differing from the one last handed back counts as set from outside:
            // after handing back 120, reading 120 leaves the view alone and reading 300 moves it.
            // ImGui applies the request at the window's next Begin, so this frame still hands back
            // the old position and the next one the new.
            const Vector2 want = p.scroll();
            if (want.x != p.handedBack.x) ImGui::SetScrollX(want.x);
            if (want.y != p.handedBack.y) ImGui::SetScrollY(want.y);
        }
        // Button places count from where the content starts, inside the padding. The cursor is set
        // again for each button because every drawn item moves it.
        const ImVec2 origin = ImGui::GetCursorPos();
        for (std::size_t i = 0; i < p.buttons.size(); ++i) {
            const DebugScrollPanel::Box& b = p.buttons[i];
            ImGui::SetCursorPos(ImVec2(origin.x + b.x, origin.y + b.y));
            if (ImGui::Button(b.label.c_str(), ImVec2(b.width, b.height)) && p.pressed)
                p.pressed(static_cast<int>(i));
        }
        p.handedBack = {ImGui::GetScrollX(), ImGui::GetScrollY()};
        if (p.setScroll) p.setScroll(p.handedBack);
        // ImGui needs an End for each Begin, even when the window is collapsed.
        ImGui::End();
    }

    bool ok_ = false;
};

}  // namespace

// Without a native window or context the result is null with nothing logged; a backend that fails
// to start logs a warning as well.
std::unique_ptr<DevOverlay> DevOverlay::create(Window& window) {
    auto* sdl = static_cast<SDL_Window*>(window.nativeWindow());
    if (!sdl || !window.nativeContext()) return nullptr;
    auto overlay = std::make_unique<ImGuiDevOverlay>(sdl, window.nativeContext());
    if (!overlay->ok()) {
        Log::warning("DevOverlay: the GUI could not start on this window; no developer overlay");
        return nullptr;
    }
    return overlay;
}

}  // namespace engine
