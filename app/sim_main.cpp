// tonvia-sim: the engine and game without a window or sound card, driven by a script.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "app/lib/AppSetup.h"
#include "app/doubles/TestDoubleWiring.h"
#include "app/lib/ServiceWiring.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"
#include "app/sim/SimSession.h"

namespace {
// The process ends with the session. Its teardown still runs every hook (preferences, analytics,
// log lines), but the last scene's parsed file is left to the exit instead of being freed node by
// node: a long level's would cost more than its load's activation.
struct LeaveSceneToExit {
    ~LeaveSceneToExit() {
        static auto* kept = new std::shared_ptr<const engine::SceneData>();
        *kept = engine::SceneManager::instance().activeScene().data();
    }
};
}  // namespace

int main(int argc, char** argv) {
    AppOptions opts;
    std::string error;
    if (!parseAppOptions(argc, argv, opts, error)) {
        std::cout << nlohmann::json{{"error", error}}.dump() << std::endl;
        return 2;
    }
    engine::Log::setMinimumLevel(opts.logLevel);
    // An import needs only the content folder (its scenes are checked against it), not a game
    // or a store: a refused file leaves the data folder untouched.
    if (!opts.importFile.empty()) return runImport(opts);
    engine::SimSession::Options so;
    so.dataDir = opts.dataDir;
    so.dt = opts.dt;
    engine::SimSession session(so, std::cout);
    LeaveSceneToExit leaveScene;  // after the session, so it goes first
    // Scripts steer the doubles through their static operations ("AdsTestDouble.failNextShow").
    TestDoubleWiring::install();
    if (!setUpGame(opts, session, error)) {
        session.print({{"error", error}});
        return 1;
    }
    if (!opts.autoplay.empty()) return runAutoplay(opts, session);
    if (opts.script.empty()) return 0;
    if (opts.script == "-") return session.runScript(std::cin);
    std::ifstream in(opts.script);
    if (!in) {
        session.print({{"error", "cannot read script '" + opts.script + "'"}});
        return 1;
    }
    return session.runScript(in);
}
