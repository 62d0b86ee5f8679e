/*
 * Brings the process to the point where a first scene can load, then picks and loads that scene.
 * install() comes first: it registers the types, seeds the random numbers, points the scene
 * manager at the content folder and hands the player's data folder to the parts that keep files
 * there. loadStartScene() builds on loadRequestedScene() and on the content root that install()
 * set. Failures come back as false with a text in `error`.
 */
#include "app/lib/GameWiring.h"

#include <filesystem>

#include "app/lib/AppSetup.h"
#include "engine/data/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/modules/EngineModules.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/QualityState.h"
#include "game/GameTypes.h"
#include "game/frontend/PressEffect.h"
#include "game/frontend/PressSound.h"
#include "game/frontend/SoundSettings.h"
#include "game/level/PracticeRun.h"
#include "game/progress/KeyMigration.h"
#include "game/progress/PlayerPrefKeys.h"
#include "game/replay/ReplayStore.h"
#include "sdk/desktop/DesktopTypes.h"

namespace {

// A level file that the build list does not name yet, found by its stem under scenes/.
std::string findSceneFile(const std::filesystem::path& content, const std::string& name) {
    // The filesystem calls in here take this error code, so an unreadable folder ends the search
    // with an empty result instead of an exception.
    std::error_code ec;
    std::filesystem::path scenes = content / "scenes";
    if (!std::filesystem::is_directory(scenes, ec)) return {};
    for (auto it = std::filesystem::recursive_directory_iterator(scenes, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const auto& p = it->path();
        // The stem has to match exactly, and the first match of the walk wins. The result is
        // relative to the content folder: scenes/test/TestLong.json for the name TestLong, say.
        if (p.extension() == ".json" && p.stem() == name && it->is_regular_file(ec))
            return std::filesystem::relative(p, content, ec).generic_string();
    }
    return {};
}

}  // namespace

// The types are registered before any scene can be parsed, since a scene file names them. On a
// missing content folder this returns false with the registration and the seeding already done.
bool GameWiring::install(const AppOptions& opts, engine::PreferenceStore& prefs, std::string& error) {
    engine::EngineModules::install();
    registerGameTypes();
    sdk::registerDesktopTypes();
    engine::Random::global().seed(opts.seed);
    std::filesystem::path content = contentDirFor(opts);
    if (!std::filesystem::is_directory(content)) {
        error = "content folder '" + content.string() + "' not found";
        return false;
    }
    auto& scenes = engine::SceneManager::instance();
    scenes.install();
    scenes.setContentRoot(content);
    // A broken quality file is reported by its loader and the built-in levels stay.
    if (std::filesystem::path q = content / "quality.json"; std::filesystem::exists(q))
        engine::QualityState::loadSettings(q.string());
    // Before any menu reads them: older saves' keys move to the current ones, once per install.
    KeyMigration::runOnce(prefs);
    // A store kept on disk decides the folder, so practice and replay files land beside it; a
    // store in memory has no file to sit beside, and --data-dir is used instead.
    const std::string folder =
        prefs.persistent() ? std::filesystem::path(prefs.path()).parent_path().string() : opts.dataDir;
    PracticeRun::setDataFolder(folder);
    ReplayStore::setDataFolder(folder);
    // The player's volumes and mute hold from the first sound on.
    SoundSettings::apply(prefs);
    PressSound::install();
    PressEffect::install();
    return true;
}

// Success does not mean that a scene was loaded: with neither option given it returns true and
// leaves the scene manager as it was.
bool GameWiring::loadRequestedScene(const AppOptions& opts, std::string& error) {
    auto& scenes = engine::SceneManager::instance();
    if (opts.boot) return scenes.loadScene(0, &error);
    if (!opts.scene.empty()) return scenes.loadScene(opts.scene, &error);
    return true;
}

bool GameWiring::loadStartScene(const AppOptions& opts, const std::string& preferred, std::string& loaded,
                                std::string& error) {
    auto& scenes = engine::SceneManager::instance();
    // Testing the options here first means that a scene is active by the time its name is read
    // below.
    if (opts.boot || !opts.scene.empty()) {
        if (!loadRequestedScene(opts, error)) return false;
        loaded = scenes.activeScene().name();
        return true;
    }
    bool ok = false;
    // A negative index means the build list lacks the name, and the search by file follows. An
    // empty `preferred` skips both and takes scene 0. A listed scene that fails to load is an
    // error; the later choices are not tried for it.
    if (!preferred.empty() && scenes.buildIndexOf(preferred) >= 0) {
        ok = scenes.loadScene(preferred, &error);
    } else if (std::string file = preferred.empty() ? "" : findSceneFile(scenes.contentRoot(), preferred);
               !file.empty()) {
        ok = scenes.loadFile(file, &error);
    } else {
        ok = scenes.loadScene(0, &error);
    }
    if (ok) loaded = scenes.activeScene().name();
    return ok;
}

// A negative opts.quality stands for "not given". The option affects this run alone, as the store
// is read here and not written.
void GameWiring::applyQuality(const AppOptions& opts, const engine::PreferenceStore& prefs) {
    int level = opts.quality >= 0
                    ? opts.quality
                    : prefs.getInt(PlayerPrefKeys::QUALITY, engine::QualityState::kDefaultLevel);
    engine::QualityState::setLevel(level);
}
