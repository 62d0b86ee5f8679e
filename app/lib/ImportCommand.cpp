// tonvia-sim --import FILE and the loading of an imported track's level.
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/lib/AppSetup.h"
#include "app/sim/SimSession.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameTypes.h"
#include "game/import/TrackImporter.h"
#include "game/motion/Utilities.h"
#include "game/music/TrackLibrary.h"
#include "game/progress/PlayerPrefKeys.h"

// Prints one JSON line on stdout whether it works or not. The exit code is 2 for a missing data
// folder, 1 for a failed import and 0 for success.
int runImport(const AppOptions& opts) {
    auto print = [](const nlohmann::ordered_json& j) { std::printf("%s\n", j.dump().c_str()); };
    if (opts.dataDir.empty()) {
        print({{"error", "--import needs --data-dir: the level is kept there"}});
        return 2;
    }
    // The built scenes are checked as the game would load them: its types must be known.
    registerGameTypes();
    engine::SceneManager::instance().setContentRoot(contentDirFor(opts));
    TrackAnalyser::Control control;
    // Progress goes to stderr, so stdout stays one line.
    int shown = -1;
    control.progress = [&shown](float f) {
        const int pct = int(f * 100);
        // One line per ten percent reached: 10 prints, 11 to 19 stay quiet, and a jump from 18 to
        // 34 prints 34. Since -1 / 10 is 0 in C++, the values below 10 print nothing.
        if (pct / 10 != shown / 10) {
            shown = pct;
            std::fprintf(stderr, "importing: %d%%\n", pct);
        }
    };
    TrackImporter::Result r = TrackImporter::import(opts.dataDir, opts.importFile, control);
    if (!r.ok) {
        print({{"error", r.error}});
        return 1;
    }
    // ordered_json keeps the keys in the order written here. The three entries of "taps" and
    // "turnTimes" are the difficulties 0, 1 and 2: easy, normal, hard.
    nlohmann::ordered_json line = {
        {"imported", r.id},
        {"title", r.title},
        {"seconds", r.seconds},
        {"bpm", r.bpm},
        {"taps", {r.turnTimes[0].size(), r.turnTimes[1].size(), r.turnTimes[2].size()}},
        {"turnTimes", {r.turnTimes[0], r.turnTimes[1], r.turnTimes[2]}},
        {"beats", r.beats.string()}};
    print(line);
    return 0;
}

// Checks that the level and its music exist before it touches the preferences, so a missing track
// leaves the current level key alone.
bool loadImportedLevel(const std::filesystem::path& dataDir, engine::PreferenceStore& prefs,
                       const std::string& id, int difficulty, std::string& error) {
    std::filesystem::path file;
    if (!TrackLibrary::scenePath(dataDir, id, difficulty, file, error)) return false;
    // The player's file may have gone since: the records stay, the level cannot play.
    auto info = TrackLibrary::info(dataDir, id);
    std::error_code ec;
    // The order matters: `info` may be empty, and "source" must be a string before it is read as
    // one.
    if (!info || !(*info)["source"].is_string() ||
        !std::filesystem::is_regular_file((*info)["source"].get<std::string>(), ec)) {
        error = "imported track " + id + " is missing: its music file '" +
                (info ? info->value("file", std::string("?")) : std::string("?")) +
                "' is gone (import it again to play; its records are kept)";
        return false;
    }
    // Indexed by `difficulty`, which therefore has to be 0, 1 or 2 by this point.
    const std::string* codes[3] = {&PlayerPrefKeys::DIFF_EASY, &PlayerPrefKeys::DIFF_NORMAL,
                                   &PlayerPrefKeys::DIFF_HARD};
    // The level learns its difficulty from this key, so it is stored before the scene is loaded.
    prefs.setString(PlayerPrefKeys::CUR_LEVEL_KEY, TrackLibrary::levelCode(id) + *codes[difficulty]);
    auto data =
        engine::SceneFile::parseFile(file, "imported/" + id + "/" + TrackLibrary::difficultyFile(difficulty),
                                     engine::SceneFile::Kind::Scene, error);
    if (!data) return false;
    return engine::SceneManager::instance().loadParsed(data, &error);
}

bool loadImportedLevel(engine::SimSession& session, const std::string& id, int difficulty,
                       std::string& error) {
    // The same load with the session's own data folder and store, so a script works on the files
    // its session was given.
    return loadImportedLevel(session.dataDir(), session.prefs(), id, difficulty, error);
}

// The handler holds a reference to the session and is stored in that same session.
// SimSession::run() calls it for a line with an "import" key, so c["import"] exists when it is
// read.
void addImportCommand(engine::SimSession& session) {
    session.extraCommands["import"] = [&session](const nlohmann::json& c) {
        if (!c["import"].is_string()) {
            session.print({{"error", "\"import\" needs a file name"}});
            return false;
        }
        std::filesystem::path file = c["import"].get<std::string>();
        // A script's relative name counts from the content folder, whatever the working directory;
        // an absolute one is taken as it is.
        if (file.is_relative()) file = engine::SceneManager::instance().contentRoot() / file;
        // No control is passed, so unlike runImport() this reports no progress on stderr.
        TrackImporter::Result r = TrackImporter::import(session.dataDir(), file);
        if (!r.ok) {
            session.print({{"error", r.error}});
            return false;
        }
        session.print({{"imported", r.id}, {"title", r.title}, {"seconds", r.seconds}, {"bpm", r.bpm}});
        return true;
    };
}
