// tonvia-sim: the engine and game without a window or sound card, driven by a script.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "app/doubles/TestDoubleWiring.h"
#include "app/lib/AppSetup.h"
#include "app/lib/ServiceWiring.h"
#include "app/sim/SimSession.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"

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

constexpr const char* kUsage =
    "usage: tonvia-sim [options]\n"
    "Runs the game without a window or sound card: reads JSON lines, one command each, and\n"
    "prints JSON lines. A line that fails prints {\"error\": ...} and ends the run with status 1.\n"
    "  --content DIR         content folder (default: the one beside the program)\n"
    "  --data-dir DIR        saves folder (default: a fresh temporary folder, removed at exit)\n"
    "  --scene NAME          load this scene first\n"
    "  --boot                start at the boot scene\n"
    "  --dt S                seconds per frame (default 1/60)\n"
    "  --seed N              random seed\n"
    "  --script FILE|-       the script to run ('-': standard input)\n"
    "  --autoplay SCENE      play the level perfectly and print its result line\n"
    "  --difficulty 0|1|2    Easy, Normal or Hard for --autoplay\n"
    "  --log-level L         info, warning or error: lower log lines are not printed\n"
    "  --version             print the version\n"
    "  --help                this text\n"
    "Script commands (docs/tonvia-sim.md describes them in full):\n";

}  // namespace

int main(int argc, char** argv) {
    // Under a file-size limit a write fails and is reported instead of killing the run.
    std::signal(SIGXFSZ, SIG_IGN);
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage << engine::SimSession::commandHelp()
                      << "  {\"autoplay\": SCENE, \"difficulty\": N, \"miss\": n}  play a level perfectly "
                         "(leaving out tap n)\n"
                      << "Lines starting with # are comments; a first line '# args: ...' is read by the test "
                         "runner.\n";
            return 0;
        }
        if (a == "--version") {
            std::cout << "tonvia-sim " << TONVIA_VERSION << "\n";
            return 0;
        }
    }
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
    if (!opts.replay.empty()) return runReplay(opts, session);
    if (opts.script.empty()) return 0;
    if (opts.script == "-") return session.runScript(std::cin);
    std::ifstream in(opts.script);
    if (!in) {
        session.print({{"error", "cannot read script '" + opts.script + "'"}});
        return 1;
    }
    return session.runScript(in);
}
