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
class SceneObject;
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
    // The same popup for a track imported into the data folder: its own records, and PLAY
    // loads its level from there. Empty while a level's popup is up.
    std::string importedTrack;
    void SetupImported(const std::string& id);
    // The stored key of the chosen level or track and difficulty.
    std::string currentKey() const;
    void ChangeSelectedDifficulty(DifficultyButton* selectedBtn);
    void UpdatePlayButtonAction();
    void UpdateButtonScale(DifficultyButton* selectedBtn);

    // Practice: the chooser lists the start and every crown reached on the chosen difficulty.
    engine::Ref<engine::SceneObject> practiceChooser;
    std::vector<engine::Ref<engine::SceneObject>> practiceChoices;  // the start, crown 1, 2, 3
    void onClick_Practice();
    void onClick_PracticeFrom(int crown);
    void onClick_ClosePractice();

    // Watch best run: shown when the chosen difficulty has a stored best run.
    engine::Ref<engine::SceneObject> watchBtn;
    void onClick_WatchBest();
};
