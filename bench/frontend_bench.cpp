// The front end's costs. Boot to an interactive menu: the boot scene is loaded and frames are
// stepped back to back at a fixed 1/60 s until the boot screen lets presses through. The bar's
// 50 frames, the 1 s hold and the 40-frame fade are fixed game time, so stepping without waiting
// leaves exactly what the game adds on top of them: every frame's work and the menu's load.
// Then the menu's frame, update and draw, at each quality level on the software renderer
// (an offscreen window, 1280x720).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/modules/EngineModules.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/QualityState.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiGroup.h"
#include "game/GameTypes.h"
#include "game/frontend/LoadGame.h"
#include "game/frontend/SceneLoader.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kStep = 1.0 / 60;
// Bar frames + 1 s hold + fade frames, as the boot scene runs them at 60 frames per second.
constexpr int kFixedFrames = 50 + 60 + 40;

std::unique_ptr<Window> gWindow;
std::unique_ptr<Renderer> gRenderer;
std::unique_ptr<RenderSystem> gSystem;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void fresh() {
    Engine::instance().reset();
    // Persistent objects of the last run go with the reset; the statics that point at them too.
    LoadGame::instance.reset();
    SceneLoader::instance.reset();
}

void BM_BootToInteractiveMenu(benchmark::State& state) {
    auto store = PreferenceStore::inMemory();
    PreferenceStore::setCurrent(store.get());
    double total = 0, load = 0, worst = 0;
    int frames = 0;
    for (auto _ : state) {
        fresh();
        auto t0 = Clock::now();
        if (!SceneManager::instance().loadScene(0)) {
            state.SkipWithError("the boot scene did not load");
            break;
        }
        Clock::time_point loadStart{};
        bool menuIn = false;
        frames = 0;
        worst = 0;
        // Frames of the bar and the fade, plus as many as the menu's load takes, at most 10 s.
        for (; msSince(t0) < 10000; ++frames) {
            UiGroup* panel = LoadGame::instance ? LoadGame::instance->panel.get() : nullptr;
            if (menuIn && panel && !panel->blocksRaycasts()) break;
            auto f0 = Clock::now();
            Engine::instance().frame(kStep);
            worst = std::max(worst, msSince(f0));
            bool inMenu = SceneManager::instance().activeScene().buildIndex() == 1;
            if (LoadGame::instance && loadStart == Clock::time_point{} && LoadGame::instance->loadingBar &&
                LoadGame::instance->loadingBar->fillAmount >= 0.5f)
                loadStart = Clock::now();
            if (inMenu && !menuIn) {
                menuIn = true;
                load = loadStart == Clock::time_point{} ? 0 : msSince(loadStart);
            }
        }
        total = msSince(t0);
        if (!menuIn) state.SkipWithError("the menu never became interactive");
    }
    state.counters["total_ms"] = total;
    state.counters["menu_load_ms"] = load;
    state.counters["frames"] = frames;
    state.counters["fixed_frames"] = kFixedFrames;
    state.counters["worst_frame_ms"] = worst;
    fresh();
    PreferenceStore::setCurrent(nullptr);
}
BENCHMARK(BM_BootToInteractiveMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

// One menu frame: components, layout and the draw, waiting for the GPU so the time is whole.
void BM_MenuFrame(benchmark::State& state) {
    if (!gSystem) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto store = PreferenceStore::inMemory();
    PreferenceStore::setCurrent(store.get());
    fresh();
    if (!SceneManager::instance().loadScene("Menu2")) {
        state.SkipWithError("the menu did not load");
        return;
    }
    for (int i = 0; i < 3; ++i) Engine::instance().frame(kStep);
    // The settings page re-applied the stored level at its start; the one measured comes last.
    QualityState::setLevel(static_cast<int>(state.range(0)));
    state.SetLabel(QualityState::current().name);
    gSystem->draw(kWidth, kHeight, float(kStep));  // glyphs and sprites made once, untimed
    gRenderer->waitIdle();
    for (auto _ : state) {
        Engine::instance().frame(kStep);
        gSystem->draw(kWidth, kHeight, float(kStep));
        gRenderer->waitIdle();
    }
    state.counters["objects"] = double(World::current().objectCount());
    fresh();
    PreferenceStore::setCurrent(nullptr);
}
BENCHMARK(BM_MenuFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    EngineModules::install();
    registerGameTypes();
    SceneManager::instance().install();
    SceneManager::instance().setContentRoot(TONVIA_CONTENT_DIR);
    gWindow = Window::create(kWidth, kHeight, "frontend bench");
    if (gWindow) gRenderer = Renderer::create();
    if (gRenderer) {
        Screen::setWindow(gWindow.get());
        gSystem = std::make_unique<RenderSystem>(*gRenderer);
    } else {
        std::fprintf(stderr, "frontend_bench: no OpenGL 3.3 context here; the menu frame is not measured\n");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Engine::instance().reset();
    gSystem.reset();
    Screen::setWindow(nullptr);
    gRenderer.reset();
    gWindow.reset();
    return 0;
}
