#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/level/DifficultyObjects.h"
#include "game/progress/LevelDifficulty.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioSource;
}  // namespace engine

// A level scene's difficulty: reads the stored current level key, then sets the game speed, the
// music pitch and which of the three object sets is present.
class DifficultyController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<DifficultyController>& t);

    float easyPercent = 100;
    float normalPercent = 100;
    float hardPercent = 100;
    engine::Ref<engine::AudioSource> musicPlayer;
    DifficultyObjects easyDiff;
    DifficultyObjects normalDiff;
    DifficultyObjects hardDiff;
    LevelDifficulty currentDiff = LevelDifficulty::Easy;

    void start() override;
    void SetLevelDifficulty(LevelDifficulty diff);
};
