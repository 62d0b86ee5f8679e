#include "game/motion/Utilities.h"

#include "engine/log/Log.h"
#include "game/progress/PlayerPrefKeys.h"

// ---- Level names and keys -----------------------------------------------------------------

namespace {

constexpr std::string_view UnknownLevelMsg = "Unknown Level! Please recheck this script.";

struct LevelRow {
    LevelName level;
    std::string_view sceneName;
};

// In the order scene names are matched.
constexpr LevelRow levelScenes[] = {
    {LevelName::Beginning, "Game4"}, {LevelName::Garden, "Game2"}, {LevelName::FairyTale, "FairyTale"},
    {LevelName::Cube, "Cube"},       {LevelName::Dream, "Dream"},
};

// Null for a value outside the enumeration.
const std::string* levelCode(LevelName level) {
    switch (level) {
        case LevelName::Beginning:
            return &PlayerPrefKeys::BEGINNING;
        case LevelName::Garden:
            return &PlayerPrefKeys::GARDEN;
        case LevelName::Dream:
            return &PlayerPrefKeys::DREAM;
        case LevelName::FairyTale:
            return &PlayerPrefKeys::FAIRYTALE;
        case LevelName::Cube:
            return &PlayerPrefKeys::CUBE;
    }
    return nullptr;
}

const std::string* difficultyCode(LevelDifficulty difficulty) {
    switch (difficulty) {
        case LevelDifficulty::Easy:
            return &PlayerPrefKeys::DIFF_EASY;
        case LevelDifficulty::Normal:
            return &PlayerPrefKeys::DIFF_NORMAL;
        case LevelDifficulty::Hard:
            return &PlayerPrefKeys::DIFF_HARD;
    }
    return nullptr;
}

}  // namespace

LevelName Utilities::ParseSceneNameToLevelName(std::string_view sceneName) {
    for (const auto& row : levelScenes)
        if (row.sceneName == sceneName) return row.level;
    engine::Log::error(UnknownLevelMsg);
    return LevelName::Beginning;
}

std::string Utilities::ParseLevelNameToSceneName(LevelName levelName) {
    for (const auto& row : levelScenes)
        if (row.level == levelName) return std::string(row.sceneName);
    engine::Log::error(UnknownLevelMsg);
    return "Game4";
}

std::string Utilities::GenerateKey(int infoType, LevelName levelType, LevelDifficulty difficultyType) {
    std::string key;
    if (infoType == 0) {
        key = PlayerPrefKeys::STARS_KEY;
    } else if (infoType == 1) {
        key = PlayerPrefKeys::PERCENT_KEY;
    } else {
        // The expected way to ask for the current level key, hence not a warning.
        engine::Log::info("Type not provided! Generating Current Level Key");
    }

    if (const std::string* code = levelCode(levelType)) {
        key += *code;
    } else {
        engine::Log::error("Error with generating key");
    }

    // An unknown difficulty just leaves its code out.
    if (const std::string* code = difficultyCode(difficultyType)) key += *code;
    return key;
}
