// Plays a level perfectly: taps at the turn times stored in its content and reports the run.
#include <string>

#include <nlohmann/json.hpp>

#include "app/lib/AppSetup.h"
#include "engine/data/SceneManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "app/sim/SimArgs.h"
#include "app/sim/SimSession.h"
#include "game/authoring/LevelAutoplay.h"
#include "game/music/TrackLibrary.h"
#include "game/legacy/LegacyAutoplay.h"
#include "game/motion/Utilities.h"
#include "game/progress/PlayerPrefKeys.h"

namespace {

// The five levels know their key; a test level plays under Beginning's.
LevelName levelOf(const std::string& scene) {
    for (int i = 0; i <= 4; ++i)
        if (Utilities::ParseLevelNameToSceneName(static_cast<LevelName>(i)) == scene) return static_cast<LevelName>(i);
    return LevelName::Beginning;
}

std::string fraction(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }

}  // namespace

bool autoplay(engine::SimSession& session, const std::string& scene, int difficulty, int missTap = -1);

bool autoplay(engine::SimSession& session, const std::string& scene, int difficulty, int missTap) {
    engine::PreferenceStore& prefs = session.prefs();
    prefs.setString(PlayerPrefKeys::CUR_LEVEL_KEY,
                    Utilities::GenerateKey(-1, levelOf(scene), static_cast<LevelDifficulty>(difficulty)));
    std::string error;
    // An imported track is named by its id and keeps its levels in the data folder.
    const bool imported = TrackLibrary::validId(scene);
    if (imported ? !loadImportedLevel(session, scene, difficulty, error)
                 : !engine::SceneManager::instance().loadScene(scene, &error)) {
        session.print({{"error", error}});
        return false;
    }
    // Older levels have their own controller and so their own way to play them.
    auto step = [&session] { session.frames(1); };
    LevelAutoplay::Result r = Tonvia_Old::LegacyAutoplay::handles()
                                  ? Tonvia_Old::LegacyAutoplay::play(step, 1.0 / 60, 600, 3, missTap)
                                  : LevelAutoplay::play(step, 1.0 / 60, 600, 3, missTap);
    if (!r.error.empty()) {
        session.print({{"error", scene + ": " + r.error}});
        return false;
    }
    nlohmann::ordered_json line = {{"autoplay", scene},
                                   {"difficulty", difficulty},
                                   {"percentage", r.percentage},
                                   {"crowns", fraction(r.crowns, r.totalCrowns)},
                                   {"gems", fraction(r.gems, r.totalGems)},
                                   {"stars", r.stars},
                                   {"taps", r.taps},
                                   {"timeScale", r.timeScale},
                                   {"pitch", r.pitch}};
    if (missTap >= 0) line["missed"] = missTap;
    session.printLine(line.dump());
    if (!r.ended) session.print({{"error", "the run of '" + scene + "' did not end"}});
    // A run that missed a tap on purpose is expected to die; the script checks what it left.
    return r.ended;
}

int runAutoplay(const AppOptions& opts, engine::SimSession& session) {
    return autoplay(session, opts.autoplay, opts.difficulty) ? 0 : 1;
}

void addAutoplayCommand(engine::SimSession& session) {
    // {"autoplay": "TestShort", "difficulty": 0} inside a script.
    session.extraCommands["autoplay"] = [&session](const nlohmann::json& c) {
        if (!c["autoplay"].is_string()) {
            session.print({{"error", "\"autoplay\" needs a scene name"}});
            return false;
        }
        long long difficulty = 0;
        std::string error;
        if (c.contains("difficulty") && !engine::SimArgs::intIn(c["difficulty"], "difficulty", 0, 2, difficulty, error)) {
            session.print({{"error", error}});
            return false;
        }
        // "miss": n leaves out tap n, to show that the level punishes a missed beat.
        long long miss = -1;
        if (c.contains("miss") && !engine::SimArgs::intIn(c["miss"], "miss", -1, 100000, miss, error)) {
            session.print({{"error", error}});
            return false;
        }
        return autoplay(session, c["autoplay"].get<std::string>(), static_cast<int>(difficulty), static_cast<int>(miss));
    };
}
