#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/progress/LevelDifficulty.h"
#include "game/progress/LevelName.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioSource;
class Text;
}  // namespace engine
class DifficultyPopup;
class levelCrowns;

// The level-select screen: the cards, the cube and heart counts, and the road from a card to
// its difficulty popup and on to the level.
class loadLevel : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<loadLevel>& t);

    engine::Ref<engine::AudioSource> source;
    engine::Ref<DifficultyPopup> difficultySelectPopup;
    std::vector<engine::Ref<levelCrowns>> levelUIs;
    engine::Ref<engine::Text> cubeQtyText;
    engine::Ref<engine::Text> heartQtyText;
    LevelName selectedLevel = LevelName::Beginning;

    void update() override;

    void onClick_SelectDifficulty(const std::string& sceneName);
    void onClick_LoadLevel(const std::string& levelName);
    void UpdateLevelUI(LevelDifficulty diffToSet);
    void addCube(int noToAdd);
};
