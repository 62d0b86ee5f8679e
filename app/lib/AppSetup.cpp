#include "app/lib/AppSetup.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/data/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/runtime/Runtime.h"
#include "engine/sim/SimSession.h"
#include "game/progress/KeyMigration.h"

#ifndef TONVIA_DEFAULT_CONTENT
#define TONVIA_DEFAULT_CONTENT "content"
#endif

std::string contentDirFor(const AppOptions& opts) {
    if (!opts.contentDir.empty()) return opts.contentDir;
    return TONVIA_DEFAULT_CONTENT;
}

bool setUpGame(const AppOptions& opts, engine::SimSession& session, std::string& error) {
    engine::Runtime::install();
    engine::Random::global().seed(opts.seed);
    std::filesystem::path content = contentDirFor(opts);
    if (!std::filesystem::is_directory(content)) {
        error = "content folder '" + content.string() + "' not found";
        return false;
    }
    auto& scenes = engine::SceneManager::instance();
    scenes.install();
    scenes.setContentRoot(content);
    session.setSceneLoader(
        [&session](const std::string& name, std::string& err) {
            auto load = engine::SceneManager::instance().loadSceneAsync(name);
            // Frames run while the load parses off the main thread and activates on it.
            for (int i = 0; i < 6000 && !load->isDone(); ++i) session.frames(1);
            if (!load->isDone()) {
                err = "scene '" + name + "' did not finish loading";
                return false;
            }
            if (load->failed()) {
                err = load->error();
                return false;
            }
            return true;
        },
        [] { return engine::SceneManager::instance().activeScene().name(); });
    // Before any menu reads them: older saves' keys move to the current ones, once per install.
    KeyMigration::runOnce(session.prefs());
    if (opts.boot) return scenes.loadScene(0, &error);
    if (!opts.scene.empty()) return scenes.loadScene(opts.scene, &error);
    return true;
}
