#include "game/frontend/DifficultyPopup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/frontend/DifficultyButton.h"
#include "game/frontend/loadLevel.h"
#include "game/motion/Utilities.h"
#include "game/progress/PlayerPrefKeys.h"

TONVIA_COMPONENT(DifficultyPopup);

void DifficultyPopup::describe(engine::TypeBuilder<DifficultyPopup>& t) {
    t.field("difficultyBtns", &DifficultyPopup::difficultyBtns)
        .field("playBtn", &DifficultyPopup::playBtn)
        .field("buttonTransitionTime", &DifficultyPopup::buttonTransitionTime)
        .field("levelManager", &DifficultyPopup::levelManager)
        .field("selectedLevel", &DifficultyPopup::selectedLevel)
        .field("selectedDifficulty", &DifficultyPopup::selectedDifficulty)
        .op("SetupDifficultyData", &DifficultyPopup::SetupDifficultyData)
        .op("UpdatePlayButtonAction", &DifficultyPopup::UpdatePlayButtonAction)
        .op("FocusBeside", &DifficultyPopup::FocusBeside);
}

void DifficultyPopup::awake() { levelManager = engine::World::current().findObjectOfType<loadLevel>(true); }

void DifficultyPopup::SetupDifficultyData(const std::string& sceneToLoadName) {
    selectedLevel = Utilities::ParseSceneNameToLevelName(sceneToLoadName);
    for (auto& b : difficultyBtns)
        if (b) b->UpdateButtonInfo(selectedLevel);
    UpdatePlayButtonAction();
}

void DifficultyPopup::UpdatePlayButtonAction() {
    engine::PreferenceStore::current().setString(
        PlayerPrefKeys::CUR_LEVEL_KEY, Utilities::GenerateKey(-1, selectedLevel, selectedDifficulty));
    if (!playBtn) return;
    playBtn->onClick.removeAllListeners();
    engine::Ref<loadLevel> manager = levelManager;
    std::string scene = Utilities::ParseLevelNameToSceneName(selectedLevel);
    playBtn->onClick.addListener([manager, scene] {
        if (loadLevel* m = manager.get()) m->onClick_LoadLevel(scene);
    });
}

void DifficultyPopup::ChangeSelectedDifficulty(DifficultyButton* selectedBtn) {
    if (!selectedBtn) return;
    UpdateButtonScale(selectedBtn);
    if (loadLevel* m = levelManager.get()) m->UpdateLevelUI(selectedBtn->difficulty);
    selectedDifficulty = selectedBtn->difficulty;
    UpdatePlayButtonAction();
}

void DifficultyPopup::UpdateButtonScale(DifficultyButton* selectedBtn) {
    for (auto& ref : difficultyBtns) {
        DifficultyButton* b = ref.get();
        if (!b) continue;
        engine::Transform& tr = b->transform();
        if (b == selectedBtn) {
            Utilities::LerpScale3D(this, &tr, tr.localScale(), {1, 1, 1}, buttonTransitionTime, false,
                                   nullptr, {});
        } else {
            b->Deselect();
            Utilities::LerpScale3D(this, &tr, tr.localScale(), {0.9f, 0.9f, 0.9f}, buttonTransitionTime,
                                   false, nullptr, {});
        }
    }
}

void DifficultyPopup::FocusBeside(std::int32_t step) {
    if (difficultyBtns.empty()) return;
    const int last = static_cast<int>(difficultyBtns.size()) - 1;
    const int at = std::clamp(static_cast<int>(selectedDifficulty) + (step < 0 ? -1 : 1), 0, last);
    DifficultyButton* b = difficultyBtns[static_cast<std::size_t>(at)].get();
    if (auto* button = b ? b->sceneObject().getComponent<engine::Button>() : nullptr)
        engine::EventSystem::current().setFocusedButton(button);
}
