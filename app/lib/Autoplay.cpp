// Plays a level perfectly: taps at the turn times stored in its content and reports the run.
#include <nlohmann/json.hpp>
#include <string>

#include "app/lib/AppSetup.h"
#include "app/sim/SimArgs.h"
#include "app/sim/SimSession.h"
#include "engine/data/SceneManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/authoring/LevelAutoplay.h"
#include "game/legacy/LegacyAutoplay.h"
#include "game/level/PracticeRun.h"
#include "game/motion/Utilities.h"
#include "game/music/TrackLibrary.h"
#include "game/progress/PlayerPrefKeys.h"

namespace {

// The five levels know their key; a test level plays under Beginning's.
LevelName levelOf(const std::string& scene) {
    for (int i = 0; i <= 4; ++i)
        if (Utilities::ParseLevelNameToSceneName(static_cast<LevelName>(i)) == scene)
            return static_cast<LevelName>(i);
    return LevelName::Beginning;
}

std::string fraction(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }

}  // namespace

bool autoplay(engine::SimSession& session, const std::string& scene, int difficulty, int missTap = -1,
              int practice = -1);

namespace {

// Practice chooses a level as the popup does, but leaves the store as it found it.
struct KeptLevelKey {
    engine::PreferenceStore& prefs;
    bool had = prefs.hasKey(PlayerPrefKeys::CUR_LEVEL_KEY);
    std::string value = prefs.getString(PlayerPrefKeys::CUR_LEVEL_KEY, "");
    bool active = true;
    ~KeptLevelKey() {
        if (!active) return;
        if (had)
            prefs.setString(PlayerPrefKeys::CUR_LEVEL_KEY, value);
        else
            prefs.deleteKey(PlayerPrefKeys::CUR_LEVEL_KEY);
        PracticeRun::stop();
    }
};

}  // namespace

bool autoplay(engine::SimSession& session, const std::string& scene, int difficulty, int missTap,
              int practice) {
    engine::PreferenceStore& prefs = session.prefs();
    KeptLevelKey kept{prefs};
    kept.active = practice >= 0;
    const std::string levelKey =
        Utilities::GenerateKey(-1, levelOf(scene), static_cast<LevelDifficulty>(difficulty));
    if (practice > 0) {
        PracticeRun::Snapshot s;
        if (!PracticeRun::snapshot(levelKey, practice, s)) {
            session.print(
                {{"error", "crown " + std::to_string(practice) + " of " + levelKey +
                               " has not been reached: practice from it needs a run that took it first"}});
            return false;
        }
    }
    prefs.setString(PlayerPrefKeys::CUR_LEVEL_KEY, levelKey);
    if (practice >= 0) PracticeRun::begin(practice);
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
    nlohmann::ordered_json line = autoplayLine(scene, difficulty, r);
    if (missTap >= 0) line["missed"] = missTap;
    if (practice >= 0) line["practice"] = practice;
    session.printLine(line.dump());
    if (!r.ended) session.print({{"error", "the run of '" + scene + "' did not end"}});
    // A run whose records stayed in memory did not do what it was asked to.
    if (!prefs.path().empty() && !prefs.flush()) {
        session.print(
            {{"error", "the run's records were not saved: " + prefs.path() + " cannot be written"}});
        return false;
    }
    // A run that missed a tap on purpose is expected to die; the script checks what it left.
    return r.ended;
}

nlohmann::ordered_json autoplayLine(const std::string& scene, int difficulty,
                                    const LevelAutoplay::Result& r) {
    return {{"autoplay", scene},
            {"difficulty", difficulty},
            {"percentage", r.percentage},
            {"crowns", fraction(r.crowns, r.totalCrowns)},
            {"gems", fraction(r.gems, r.totalGems)},
            {"stars", r.stars},
            {"taps", r.taps},
            {"timeScale", r.timeScale},
            {"pitch", r.pitch}};
}

int runAutoplay(const AppOptions& opts, engine::SimSession& session) {
    return autoplay(session, opts.autoplay, opts.difficulty, -1, opts.practice) ? 0 : 1;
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
        if (c.contains("difficulty") &&
            !engine::SimArgs::intIn(c["difficulty"], "difficulty", 0, 2, difficulty, error)) {
            session.print({{"error", error}});
            return false;
        }
        // "miss": n leaves out tap n, to show that the level punishes a missed beat.
        long long miss = -1;
        if (c.contains("miss") && !engine::SimArgs::intIn(c["miss"], "miss", -1, 100000, miss, error)) {
            session.print({{"error", error}});
            return false;
        }
        // "practice": k plays a practice run from crown k (0 = the start).
        long long practice = -1;
        if (c.contains("practice") &&
            !engine::SimArgs::intIn(c["practice"], "practice", 0, 3, practice, error)) {
            session.print({{"error", error}});
            return false;
        }
        return autoplay(session, c["autoplay"].get<std::string>(), static_cast<int>(difficulty),
                        static_cast<int>(miss), static_cast<int>(practice));
    };
}
