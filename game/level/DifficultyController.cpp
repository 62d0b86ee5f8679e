#include "game/level/DifficultyController.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/level/GameManager.h"
#include "game/progress/PlayerPrefKeys.h"

TONVIA_COMPONENT(DifficultyController);

void DifficultyController::describe(engine::TypeBuilder<DifficultyController>& t) {
    t.field("easyPercent", &DifficultyController::easyPercent)
        .field("normalPercent", &DifficultyController::normalPercent)
        .field("hardPercent", &DifficultyController::hardPercent)
        .field("musicPlayer", &DifficultyController::musicPlayer)
        .field("easyDiff", &DifficultyController::easyDiff)
        .field("normalDiff", &DifficultyController::normalDiff)
        .field("hardDiff", &DifficultyController::hardDiff)
        .field("currentDiff", &DifficultyController::currentDiff)
        .op("SetLevelDifficulty", &DifficultyController::SetLevelDifficulty);
}

void DifficultyController::start() {
    // A key without a difficulty code (a level opened straight from the command line) plays Easy.
    currentDiff = LevelDifficulty::Easy;
    const std::string key = engine::PreferenceStore::current().getString(PlayerPrefKeys::CUR_LEVEL_KEY, "");
    if (key.find(PlayerPrefKeys::DIFF_EASY) != std::string::npos)
        currentDiff = LevelDifficulty::Easy;
    else if (key.find(PlayerPrefKeys::DIFF_NORMAL) != std::string::npos)
        currentDiff = LevelDifficulty::Normal;
    else if (key.find(PlayerPrefKeys::DIFF_HARD) != std::string::npos)
        currentDiff = LevelDifficulty::Hard;
    SetLevelDifficulty(currentDiff);
    // One scene serves all three difficulties, so the level controller's own difficulty (which
    // paces the interstitials) follows the one chosen, not the scene's default.
    if (GameManager* gm = GameManager::instance.get()) gm->diff = currentDiff;
}

void DifficultyController::SetLevelDifficulty(LevelDifficulty diff) {
    easyDiff.DisableObjects();
    normalDiff.DisableObjects();
    hardDiff.DisableObjects();
    float percent = 0;
    DifficultyObjects* set = nullptr;
    switch (diff) {
        case LevelDifficulty::Easy:
            percent = easyPercent, set = &easyDiff;
            break;
        case LevelDifficulty::Normal:
            percent = normalPercent, set = &normalDiff;
            break;
        case LevelDifficulty::Hard:
            percent = hardPercent, set = &hardDiff;
            break;
    }
    if (!set) return;
    // Speed and pitch move together, so the music stays with the run at any speed.
    engine::Time::setTimeScale(percent / 100.0f);
    if (musicPlayer) musicPlayer->setPitch(percent / 100.0f);
    set->EnableObjects();
}
