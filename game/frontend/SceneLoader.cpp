#include "game/frontend/SceneLoader.h"

#include <chrono>
#include <future>

#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/WorkerPool.h"
#include "engine/core/World.h"
#include "engine/data/AsyncLoad.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/frontend/MessageBox.h"
#include "game/frontend/TelemetryBridge.h"
#include "game/music/TrackLibrary.h"
#include "game/services/ServicesBootstrap.h"

TONVIA_COMPONENT(SceneLoader);

engine::Ref<SceneLoader> SceneLoader::instance;
std::string SceneLoader::skinEquipped;

namespace {
constexpr int kMenuBuildIndex = 1;
constexpr double kHoldAfterScene = 1;
constexpr double kHoldAfterLevel = 3;
// A level that cannot be loaded brings the menu back with this said (the load's error follows).
const std::string kLoadFailedMessage = "The level could not be loaded: ";
constexpr float kLoadFailedSeconds = 6;

void registerStatics() {
    engine::StaticRegistry::field("SceneLoader.skinEquipped", &SceneLoader::skinEquipped);
}
}  // namespace
TONVIA_STATICS(SceneLoader, registerStatics);

void SceneLoader::describe(engine::TypeBuilder<SceneLoader>& t) {
    t.field("frameRate", &SceneLoader::frameRate)
        .field("backGround", &SceneLoader::backGround)
        .field("levelName", &SceneLoader::levelName)
        .field("camColor", &SceneLoader::camColor)
        .field("mainScreen", &SceneLoader::mainScreen)
        .field("loadingContent", &SceneLoader::loadingContent)
        .field("cam", &SceneLoader::cam)
        .field("maxValue", &SceneLoader::maxValue)
        .field("colorValue", &SceneLoader::colorValue)
        .field("skipFrames", &SceneLoader::skipFrames)
        .property("changing", &SceneLoader::changing, nullptr)
        .property("changeCount", &SceneLoader::changeCount, nullptr)
        .property("importedTrack", &SceneLoader::importedTrackId, nullptr)
        .op("loadScene", &SceneLoader::loadScene)
        .op("LoadLevel", &SceneLoader::LoadLevel)
        .op("LoadImported", &SceneLoader::LoadImported);
}

void SceneLoader::awake() {
    // A level's difficulty may have slowed time; every loader resets it, duplicates included.
    engine::Time::setTimeScale(1);
    ServicesBootstrap::ensure();
    if (!instance) {
        instance = this;
        engine::dontDestroyOnLoad(&sceneObject());
    }
}

void SceneLoader::start() {
    // Filled in only when empty, so a skin chosen earlier survives the start of another loader.
    if (skinEquipped.empty()) skinEquipped = "Normal";
    if (instance.get() != this) engine::destroy(&sceneObject());
}

void SceneLoader::update() {
    skipFrames = skipFrames >= 10 ? 1 : skipFrames + 1;
    auto& scenes = engine::SceneManager::instance();
    if (scenes.activeScene().buildIndex() != kMenuBuildIndex) return;
    auto& world = engine::World::current();
    // Inactive too: while a level loads, the menu's main screen is hidden, and a failed load
    // must still find it to bring it back.
    if (!mainScreen) mainScreen = world.find("Main", true);
    if (!cam) {
        if (engine::SceneObject* o = world.find("MenuCam")) cam = o->getComponent<engine::Camera>();
    }
    if (!cam) return;
    camColor = cam->backgroundColor;
    if (backGround) backGround->color = {camColor.r, camColor.g, camColor.b, colorValue};
}

void SceneLoader::onDestroy() {
    // A duplicate that start removed must not clear the reference to the loader that stays.
    if (instance.get() == this) instance.reset();
}

bool SceneLoader::fadeInStep() {
    if (colorValue > maxValue) return true;
    colorValue += 0.1f;
    if (colorValue > 1 && colorValue <= maxValue) {
        colorValue = 1;
        setOverlayAlpha(colorValue);
        return true;
    }
    setOverlayAlpha(colorValue);
    return false;
}

void SceneLoader::setOverlayAlpha(float a) {
    if (!backGround) return;
    backGround->color.a = a;
    // While it shows, the overlay takes the presses: nothing under it is pressed a second time.
    backGround->raycastTarget = a > 0;
}

void SceneLoader::loadScene(const std::string& name) {
    levelName = name;
    calls.push_back({"loadScene", {name}});
    // An imported level has no build index: its restart reads it again from the data folder.
    auto& scenes = engine::SceneManager::instance();
    if (!importedId_.empty() && scenes.activeScene().buildIndex() < 0 &&
        name == scenes.activeScene().name()) {
        startRoutine(changeImported(importedId_, importedDifficulty_));
        return;
    }
    importedId_.clear();
    startRoutine(change(name, false));
}

void SceneLoader::LoadImported(const std::string& id, int difficulty) {
    levelName = id;
    calls.push_back({"LoadImported", {id, std::to_string(difficulty)}});
    if (mainScreen) mainScreen->setActive(false);
    if (loadingContent) loadingContent->setActive(true);
    startRoutine(changeImported(id, difficulty));
}

engine::Routine SceneLoader::changeImported(std::string id, int difficulty) {
    ++running_;
    TelemetryBridge::StartLoadingTracker(-1);
    while (!fadeInStep()) co_await engine::nextFrame();
    // Read behind the faded-in overlay, on a worker as the levels' scenes are: the level is one
    // file of the player's folder, and the menu keeps its frames meanwhile.
    struct Parsed {
        std::shared_ptr<const engine::SceneData> data;
        std::string error;
    };
    std::future<Parsed> job =
        engine::WorkerPool::shared().submit([dir = TrackLibrary::dataDir(), id, difficulty] {
            Parsed parsed;
            std::filesystem::path file;
            if (TrackLibrary::scenePath(dir, id, difficulty, file, parsed.error))
                parsed.data = engine::SceneFile::parseFile(
                    file, "imported/" + id + "/" + TrackLibrary::difficultyFile(difficulty),
                    engine::SceneFile::Kind::Scene, parsed.error);
            return parsed;
        });
    // Fixed-step runs take it in this frame, so a load lands on the same frame every time.
    if (engine::SceneManager::instance().waitsForParses()) job.wait();
    while (job.wait_for(std::chrono::seconds(0)) != std::future_status::ready) co_await engine::nextFrame();
    Parsed parsed = job.get();
    std::string error = parsed.error;
    const bool menu = engine::SceneManager::instance().activeScene().buildIndex() == kMenuBuildIndex;
    bool ok = parsed.data && engine::SceneManager::instance().loadParsed(parsed.data, &error);
    if (ok) {
        importedId_ = id;
        importedDifficulty_ = difficulty;
    }
    co_await engine::seconds(kHoldAfterLevel);
    colorValue = 0;
    setOverlayAlpha(0);
    if (loadingContent) loadingContent->setActive(false);
    if (!ok) {
        engine::Log::warning(kLoadFailedMessage + error);
        if (menu && mainScreen) mainScreen->setActive(true);
        if (MessageBox::instance)
            MessageBox::instance->ShowMessage(kLoadFailedMessage + error, kLoadFailedSeconds);
    }
    TelemetryBridge::StopLoadingTracker();
    --running_;
}

void SceneLoader::LoadLevel(const std::string& name) {
    levelName = name;
    calls.push_back({"LoadLevel", {name}});
    if (mainScreen) mainScreen->setActive(false);
    if (loadingContent) loadingContent->setActive(true);
    startRoutine(change(name, true));
}

engine::Routine SceneLoader::change(std::string name, bool level) {
    ++running_;
    auto& scenes = engine::SceneManager::instance();
    // Only a scene that is loaded now has an index here: a restart or continue of the level.
    engine::Scene loaded = scenes.getSceneByName(name);
    TelemetryBridge::StartLoadingTracker(loaded.isValid() ? loaded.buildIndex() : -1);
    while (!fadeInStep()) co_await engine::nextFrame();
    std::shared_ptr<engine::AsyncLoad> load = scenes.loadSceneAsync(name);
    load_ = load;
    while (!load->isDone()) co_await engine::nextFrame();
    co_await engine::seconds(level ? kHoldAfterLevel : kHoldAfterScene);
    colorValue = 0;
    setOverlayAlpha(0);
    if (level && loadingContent) loadingContent->setActive(false);
    // A scene that could not be loaded leaves the player where they were, not on a blank screen.
    if (level && load->failed()) {
        if (mainScreen) mainScreen->setActive(true);
        if (MessageBox::instance)
            MessageBox::instance->ShowMessage(kLoadFailedMessage + load->error(), kLoadFailedSeconds);
    }
    TelemetryBridge::StopLoadingTracker();
    --running_;
}
