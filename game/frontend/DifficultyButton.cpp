/*
 * Shows the stored stars and percentage for one difficulty and passes a press on to the popup
 * above it. awake() finds that popup and turns the difficulty into the key suffix that later reads
 * depend on. The popup then calls one of the two update methods with a level or a code, and both
 * end in UpdateButtonInfoCode(). On a press the button clears its own overlay, and the popup calls
 * Deselect() on the others.
 */
#include "game/frontend/DifficultyButton.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/frontend/DifficultyPopup.h"
#include "game/progress/PlayerPrefKeys.h"

TONVIA_COMPONENT(DifficultyButton);

void DifficultyButton::describe(engine::TypeBuilder<DifficultyButton>& t) {
    t.field("stars", &DifficultyButton::stars)
        .field("percentTxt", &DifficultyButton::percentTxt)
        .field("difficulty", &DifficultyButton::difficulty)
        .field("inactiveOverlay", &DifficultyButton::inactiveOverlay)
        .field("_difficultyKey", &DifficultyButton::_difficultyKey)
        .field("popupReference", &DifficultyButton::popupReference)
        .property("Difficulty", &DifficultyButton::Difficulty, nullptr)
        .op("onClick_Select", &DifficultyButton::onClick_Select)
        .op("Deselect", &DifficultyButton::Deselect)
        .op("UpdateButtonInfo", &DifficultyButton::UpdateButtonInfo);
}

void DifficultyButton::awake() {
    popupReference = sceneObject().getComponentInParent<DifficultyPopup>();
    // The suffix is worked out once here; a later change to difficulty would not reach it. Easy is
    // handled by the default case.
    switch (difficulty) {
        case LevelDifficulty::Hard:
            _difficultyKey = PlayerPrefKeys::DIFF_HARD;
            break;
        case LevelDifficulty::Normal:
            _difficultyKey = PlayerPrefKeys::DIFF_NORMAL;
            break;
        default:
            _difficultyKey = PlayerPrefKeys::DIFF_EASY;
            break;
    }
}

void DifficultyButton::onClick_Select() {
    if (inactiveOverlay) inactiveOverlay->setActive(false);
    // The popup does not touch the selected button's overlay, which is why it is hidden here
    // first.
    if (DifficultyPopup* popup = popupReference.get()) popup->ChangeSelectedDifficulty(this);
}

void DifficultyButton::Deselect() {
    if (inactiveOverlay) inactiveOverlay->setActive(true);
}

void DifficultyButton::UpdateButtonInfo(LevelName level) {
    for (auto& s : stars)
        if (s) s->setActive(false);
    std::string code;
    switch (level) {
        case LevelName::Garden:
            code = PlayerPrefKeys::GARDEN;
            break;
        case LevelName::Dream:
            code = PlayerPrefKeys::DREAM;
            break;
        case LevelName::FairyTale:
            code = PlayerPrefKeys::FAIRYTALE;
            break;
        case LevelName::Cube:
            code = PlayerPrefKeys::CUBE;
            break;
        // Any level without its own case reads the Beginning records.
        default:
            code = PlayerPrefKeys::BEGINNING;
            break;
    }
    UpdateButtonInfoCode(code);
}

void DifficultyButton::UpdateButtonInfoCode(const std::string& code) {
    for (auto& s : stars)
        if (s) s->setActive(false);
    auto& prefs = engine::PreferenceStore::current();
    // The key is prefix, level code and difficulty suffix joined in that order. A level not played
    // yet has no entry and reads as 0 stars and 0%.
    int s = prefs.getInt(PlayerPrefKeys::STARS_KEY + code + _difficultyKey, 0);
    int p = prefs.getInt(PlayerPrefKeys::PERCENT_KEY + code + _difficultyKey, 0);
    if (percentTxt) percentTxt->setText(std::to_string(p) + "%");
    // With s = 2 and three icons, indices 0 and 1 are shown and 2 is hidden. A count above the
    // number of icons simply shows them all.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->setActive(static_cast<int>(i) < s);
}
