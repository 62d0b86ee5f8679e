#include "app/lib/AppSetup.h"

#include "app/lib/GameWiring.h"
#include "app/sim/SimSession.h"
#include "engine/core/SceneObject.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/platform/ProgramFiles.h"
#include "engine/ui/EventSystem.h"
#include "game/level/PracticeRun.h"
#include "game/music/TrackLibrary.h"
#include "game/replay/ReplayStore.h"

std::string contentDirFor(const AppOptions& opts) {
    if (!opts.contentDir.empty()) return opts.contentDir;
    std::string found = engine::ProgramFiles::contentFolder();
    // Nothing beside the program: the error then names the folder of the working directory.
    return found.empty() ? std::string("content") : found;
}

bool setUpGame(const AppOptions& opts, engine::SimSession& session, std::string& error) {
    if (!GameWiring::install(opts, session.prefs(), error)) return false;
    TrackLibrary::setDataDir(session.dataDir());
    addAutoplayCommand(session);
    addImportCommand(session);
    PracticeRun::setDataFolder(session.dataDir());
    ReplayStore::setDataFolder(session.dataDir());
    engine::SceneManager::instance().setWaitForParses(true);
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
    // A scripted click is a press and release at the element's centre on the default screen,
    // so a panel over a button takes it just as it would take a finger.
    session.clickHook = [](engine::SceneObject& target) {
        if (!engine::EventSystem::current().click(target))
            engine::Log::warning("click: '" + target.path() +
                                 "' is not on screen (inactive or outside every canvas)");
    };
    return GameWiring::loadRequestedScene(opts, error);
}
