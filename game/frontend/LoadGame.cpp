/*
 * Runs the boot sequence as a chain of routines: start() launches fill(), which steps the bar to
 * 50 and hands over to loadMenu(), which follows the scene load and then launches fade(). They
 * share the bar, the percent text and the panel, and each link is started by the one before it, so
 * the order is fixed. The object must survive the scene change because the chain is still running
 * on it when the menu arrives.
 */
#include "game/frontend/LoadGame.h"

#include <cmath>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/AsyncLoad.h"
#include "engine/data/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "game/frontend/TelemetryBridge.h"

TONVIA_COMPONENT(LoadGame);

engine::Ref<LoadGame> LoadGame::instance;

namespace {
constexpr int kMenuBuildIndex = 1;
constexpr float kFadeStep = 0.025f;

void registerStatics() { engine::StaticRegistry::op("LoadGame.tipFor", &LoadGame::tipFor); }
}  // namespace
TONVIA_STATICS(LoadGame, registerStatics);

void LoadGame::describe(engine::TypeBuilder<LoadGame>& t) {
    t.field("loadingBar", &LoadGame::loadingBar)
        .field("loadingPercent", &LoadGame::loadingPercent)
        .field("panel", &LoadGame::panel)
        .field("tipText", &LoadGame::tipText);
}

std::string LoadGame::tipFor(int draw) {
    switch (draw) {
        case 1:
            return "Use headphones for better experience";
        case 2:
            return "Tap according to the music";
        case 3:
            return "Lower graphics if game lags.";
        case 4:
            return "You can manually Sync music from Settings";
        default:
            return "";
    }
}

void LoadGame::show(float fillAmount) {
    if (loadingBar) loadingBar->fillAmount = fillAmount;
    // Rounds instead of truncating, so a product that lands just under a whole number, such as
    // 28.99999, still reads 29%.
    if (loadingPercent)
        loadingPercent->setText(std::to_string(static_cast<int>(std::lround(fillAmount * 100))) + "%");
}

void LoadGame::start() {
    engine::dontDestroyOnLoad(&sceneObject());
    show(0);
    // A second boot screen removes itself before starting fill(), so the menu is loaded by one
    // chain only.
    if (instance && instance.get() != this) {
        engine::destroy(&sceneObject());
        return;
    }
    instance = this;
    startRoutine(fill());
    std::string tip = tipFor(engine::Random::global().range(1, 5));
    if (tipText) tipText->setText(tip);
}

void LoadGame::onDestroy() {
    // A duplicate destroyed from start() is not the registered instance and must leave the first
    // one's reference alone.
    if (instance.get() == this) instance.reset();
}

engine::Routine LoadGame::fill() {
    // One percent per frame from the value shown, so a bar at 0 takes 50 steps. The break at 50
    // skips a last wait, and the load starts in the frame that shows 50%.
    int v = loadingBar ? static_cast<int>(std::lround(loadingBar->fillAmount * 100)) : 0;
    while (v < 50) {
        ++v;
        show(v / 100.0f);
        if (v >= 50) break;
        co_await engine::nextFrame();
    }
    startRoutine(loadMenu());
}

engine::Routine LoadGame::loadMenu() {
    TelemetryBridge::StartLoadingTracker(kMenuBuildIndex);
    std::shared_ptr<engine::AsyncLoad> load =
        engine::SceneManager::instance().loadSceneAsync(kMenuBuildIndex);
    while (!load->isDone()) {
        // Progress below one half is not drawn: at 0.2 the bar would fall back from the 50% that
        // fill() left.
        if (load->progress() >= 0.5f) show(load->progress());
        co_await engine::nextFrame();
    }
    show(1);
    startRoutine(fade());
    co_await engine::nextFrame();
    TelemetryBridge::StopLoadingTracker();
}

engine::Routine LoadGame::fade() {
    co_await engine::seconds(1);
    while (panel && panel->alpha() > 0) {
        // Steps count frames, not time: from full opacity the fade takes about 40 of them.
        panel->setAlpha(panel->alpha() - kFadeStep);
        // Float steps may land a hair above zero; an invisible panel must not keep the menu's clicks.
        if (panel->alpha() < kFadeStep / 2) {
            panel->setAlpha(0);
            panel->setInteractable(false);
            panel->setBlocksRaycasts(false);
        }
        co_await engine::nextFrame();
    }
}
