// Plays a stored run again from its taps, on whatever frame step the session runs, and prints
// the line its autoplay printed.
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/lib/AppSetup.h"
#include "app/sim/SimSession.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/authoring/LevelAutoplay.h"
#include "game/authoring/LevelBeats.h"
#include "game/level/DifficultyController.h"
#include "game/level/GameManager.h"
#include "game/motion/Utilities.h"
#include "game/progress/PlayerPrefKeys.h"
#include "game/replay/ReplayFeed.h"
#include "game/replay/ReplayStore.h"
#include "game/replay/RunRecorder.h"

namespace {

// Watching changes nothing the player keeps: the level key and the sync offset go back.
struct KeptPrefs {
    // Members are initialised in the order declared, so `prefs` has to stay first: the ones below
    // read the old values through it at construction.
    engine::PreferenceStore& prefs;
    bool hadKey = prefs.hasKey(PlayerPrefKeys::CUR_LEVEL_KEY);
    std::string key = prefs.getString(PlayerPrefKeys::CUR_LEVEL_KEY, "");
    bool hadSync = prefs.hasKey(PlayerPrefKeys::SYNC);
    float sync = prefs.getFloat(PlayerPrefKeys::SYNC, 0);
    ~KeptPrefs() {
        // A key that was absent is deleted again. Writing back the fallback value would leave a
        // preference the player never had.
        if (hadKey)
            prefs.setString(PlayerPrefKeys::CUR_LEVEL_KEY, key);
        else
            prefs.deleteKey(PlayerPrefKeys::CUR_LEVEL_KEY);
        if (hadSync)
            prefs.setFloat(PlayerPrefKeys::SYNC, sync);
        else
            prefs.deleteKey(PlayerPrefKeys::SYNC);
        // Runs on each way out of playReplay() once the guard exists, so no taps are left in the
        // feed for a later level.
        ReplayFeed::stop();
    }
};

// Returns false so that a check can report and leave in one statement.
bool refuse(engine::SimSession& session, const std::string& file, const std::string& why) {
    session.print({{"error", "replay '" + file + "' refused: " + why}});
    return false;
}

}  // namespace

// The file is checked first, as far as that goes without its level; then the level is loaded under
// the replay's key and sync and compared by hash. After that the run is stepped to its end.
// Returns whether the run ended, so a refusal and an unfinished run both give false.
bool playReplay(engine::SimSession& session, const std::string& file, const std::string& sceneAsked,
                double dt) {
    Replay r;
    std::string error;
    if (!ReplayStore::read(file, r, error)) return refuse(session, file, error);
    // The version has to match exactly, as the same taps need the same game rules to give the same
    // run.
    if (r.game != Replay::kGameVersion)
        return refuse(session, file,
                      "it was made by game version '" + r.game + "', this is '" + Replay::kGameVersion + "'");
    LevelName level = LevelName::Beginning;
    bool known = false;
    for (int i = 0; i <= 4; ++i)
        if (Utilities::ParseLevelNameToSceneName(static_cast<LevelName>(i)) == r.scene) {
            level = static_cast<LevelName>(i);
            known = true;
        }
    // The range comes first because the difficulty is cast to its enum right after. For a scene
    // outside the five levels `known` is false and the key is not compared.
    if (r.difficulty < 0 || r.difficulty > 2 ||
        (known &&
         r.levelKey != Utilities::GenerateKey(-1, level, static_cast<LevelDifficulty>(r.difficulty))))
        return refuse(session, file, "its level and difficulty do not agree");
    // A best-run file is named after its level key; one copied over another level's is not that level's.
    const std::string stem = std::filesystem::path(file).stem().string();
    // Applies to names made of capital letters alone: QQ.replay holding a run of ZZ is refused,
    // while my-run.replay may hold any level's run.
    if (std::filesystem::path(file).extension() == ".replay" && stem != r.levelKey &&
        stem.find('.') == std::string::npos &&
        std::all_of(stem.begin(), stem.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return refuse(session, file, "it is a run of " + r.levelKey + ", not of " + stem);
    if (!sceneAsked.empty() && sceneAsked != r.scene)
        return refuse(session, file, "it is a run of '" + r.scene + "', not of '" + sceneAsked + "'");

    engine::PreferenceStore& prefs = session.prefs();
    // Has to stand before the two writes below, as it remembers the values they replace. The
    // returns from here on restore them.
    KeptPrefs kept{prefs};
    prefs.setString(PlayerPrefKeys::CUR_LEVEL_KEY, r.levelKey);
    prefs.setFloat(PlayerPrefKeys::SYNC, r.sync);
    if (!engine::SceneManager::instance().loadScene(r.scene, &error)) return refuse(session, file, error);
    // The hash is taken from the active scene, so this check has to wait for the load.
    if (RunRecorder::activeSceneHash() != r.sceneHash)
        return refuse(session, file, "the level '" + r.scene + "' has changed since the run was made");
    ReplayFeed::begin(r);

    auto& world = engine::World::current();
    // One frame for the loaded scene to come up before its objects are looked for.
    session.frames(1);
    LevelAutoplay::Result res;
    const LevelBeats* beats = world.findObjectOfType<LevelBeats>(true);
    const DifficultyController* diff = world.findObjectOfType<DifficultyController>(true);
    // Counts the turns the level stores for its current difficulty, not the taps in the replay.
    res.taps = beats ? int(beats->tapsFor(diff ? int(diff->currentDiff) : 0).size()) : 0;
    res.timeScale = engine::Time::timeScale();
    if (!GameManager::instance) return refuse(session, file, "the level has no GameManager");
    // A level with a start button is started through it, as a player would; one without is started
    // directly.
    engine::SceneObject* start = world.find("StartButton");
    if (engine::Button* b = start ? start->getComponent<engine::Button>() : nullptr)
        b->click();
    else
        GameManager::instance->startLevel();

    // The level takes each tap from the feed in the frame whose step passes its moment.
    for (double t = 0; t < 600; t += dt) {
        // Fetched anew each time round, because a frame may take the manager away.
        GameManager* gm = GameManager::instance.get();
        if (!gm || gm->gameOver) break;
        if (engine::AudioSource* music = gm->musicSource.get()) res.pitch = music->pitch();
        session.frames(1);
    }
    // Three more seconds for what follows the end of the game, before the result is read: 12
    // frames at a step of 0.25.
    for (int i = 0; i < int(3 / dt); ++i) session.frames(1);
    GameManager* gm = GameManager::instance.get();
    if (!gm) return refuse(session, file, "the level controller went away during the run");
    res.readEnd(*gm);
    session.printLine(autoplayLine(r.scene, r.difficulty, res).dump());
    return res.ended;
}

int runReplay(const AppOptions& opts, engine::SimSession& session) {
    return playReplay(session, opts.replay, opts.scene, opts.dt) ? 0 : 1;
}
