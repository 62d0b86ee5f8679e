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
class Button;
}  // namespace engine
class DifficultyButton;
class loadLevel;

// The difficulty choice for one level. The chosen difficulty reaches the level scene through
// the stored current level key, written whenever the popup is prepared or the choice changes.
class DifficultyPopup : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<DifficultyPopup>& t);
    bool wantsFrameCalls() const override { return false; }

    std::vector<engine::Ref<DifficultyButton>> difficultyBtns;
    engine::Ref<engine::Button> playBtn;
    float buttonTransitionTime = 0.1f;
    engine::Ref<loadLevel> levelManager;
    LevelName selectedLevel = LevelName::Beginning;
    LevelDifficulty selectedDifficulty = LevelDifficulty::Easy;

    void awake() override;

    void SetupDifficultyData(const std::string& sceneToLoadName);
    void ChangeSelectedDifficulty(DifficultyButton* selectedBtn);
    void UpdatePlayButtonAction();
    void UpdateButtonScale(DifficultyButton* selectedBtn);
    // Left or Right from the play button (-1 or +1): focus goes to the difficulty beside the one
    // chosen, not to whichever button is geometrically nearest that way.
    void FocusBeside(std::int32_t step);
};
