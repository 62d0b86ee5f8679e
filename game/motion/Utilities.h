#pragma once

#include <string>
#include <string_view>

#include "game/progress/LevelDifficulty.h"
#include "game/progress/LevelName.h"

// Static helpers shared across the game. Each group below keeps to its own section.
class Utilities {
public:
    Utilities() = delete;

    // ---- Level names and keys -------------------------------------------------------------
    // Unknown names and values are logged as errors and fall back to the first level, so a
    // miswired scene still plays instead of failing.

    // "Game4" -> Beginning, "Game2" -> Garden, "Dream", "FairyTale", "Cube"; exact match.
    static LevelName ParseSceneNameToLevelName(std::string_view sceneName);
    static std::string ParseLevelNameToSceneName(LevelName levelName);
    // infoType 0: stars key "STRS"+level+difficulty; 1: percentage key "PRCT"+...; any other
    // value (callers pass -1): the current level key, level code + difficulty code.
    static std::string GenerateKey(int infoType, LevelName levelType, LevelDifficulty difficultyType);
};
