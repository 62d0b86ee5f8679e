/*
 * Turns a level's stored turn times into a replay and gives it to the replay feed, which then
 * supplies the taps of the run. chooseLevel() stores the level key before the scene loads; watch()
 * reads that key back after the load, so the two are called in that order with the same
 * difficulty.
 */
#include "app/lib/PerfectRun.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/authoring/LevelBeats.h"
#include "game/motion/Utilities.h"
#include "game/progress/PlayerPrefKeys.h"
#include "game/replay/Replay.h"
#include "game/replay/ReplayFeed.h"
#include "game/replay/RunRecorder.h"

void PerfectRun::chooseLevel(engine::PreferenceStore& prefs, const std::string& scene, int difficulty) {
    // The five levels know their key; a test level plays under Beginning's.
    LevelName level = LevelName::Beginning;
    // The casts rely on the values 0 to 4 of LevelName being the five levels. A scene that matches
    // none of them keeps the Beginning set above.
    for (int i = 0; i <= 4; ++i)
        if (Utilities::ParseLevelNameToSceneName(static_cast<LevelName>(i)) == scene)
            level = static_cast<LevelName>(i);
    prefs.setString(PlayerPrefKeys::CUR_LEVEL_KEY,
                    Utilities::GenerateKey(-1, level, static_cast<LevelDifficulty>(difficulty)));
}

bool PerfectRun::watch(engine::PreferenceStore& prefs, int difficulty, std::string& error) {
    const engine::Scene scene = engine::SceneManager::instance().activeScene();
    const LevelBeats* beats = engine::World::current().findObjectOfType<LevelBeats>(true);
    if (!beats) {
        error = "'" + (scene.isValid() ? scene.name() : std::string()) +
                "' stores no turn times (no LevelBeats), so it has no perfect run to play";
        return false;
    }
    Replay r;
    r.scene = scene.name();
    r.levelKey = prefs.getString(PlayerPrefKeys::CUR_LEVEL_KEY, "");
    r.difficulty = difficulty;
    r.sceneHash = RunRecorder::activeSceneHash();
    r.sync = prefs.getFloat(PlayerPrefKeys::SYNC, 0.0f);
    for (float t : beats->tapsFor(difficulty)) r.taps.push_back(double(t));
    // The feed gets its taps in time order however the level stores them: 2.5, 1.0 becomes 1.0,
    // 2.5.
    std::sort(r.taps.begin(), r.taps.end());
    ReplayFeed::begin(r);
    return true;
}
