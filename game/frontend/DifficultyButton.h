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
class SceneObject;
class Text;
}  // namespace engine
class DifficultyPopup;

// One difficulty of the popup, with that difficulty's best stars and percentage for the level.
class DifficultyButton : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<DifficultyButton>& t);
    bool wantsFrameCalls() const override { return false; }

    std::vector<engine::Ref<engine::SceneObject>> stars;
    engine::Ref<engine::Text> percentTxt;
    LevelDifficulty difficulty = LevelDifficulty::Easy;
    // Hidden by onClick_Select and shown by Deselect; buttons without one are still selectable.
    engine::Ref<engine::SceneObject> inactiveOverlay;
    // Set by awake() from difficulty, so changing difficulty later leaves it as it was.
    std::string _difficultyKey;
    engine::Ref<DifficultyPopup> popupReference;

    LevelDifficulty Difficulty() const { return difficulty; }

    void awake() override;

    void onClick_Select();
    void Deselect();
    void UpdateButtonInfo(LevelName level);
    // The same for a level code of its own (an imported track's).
    void UpdateButtonInfoCode(const std::string& code);
};
