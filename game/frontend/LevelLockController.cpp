/*
 * Decides which level cards are locked and shows the message when a locked one is pressed.
 * SetupIcons() runs at start: it first lets the unlock pass update the store, then works out each
 * card's state from its own unlock key and the records of the card before it. Nothing is written
 * back here beyond what that pass does.
 */
#include "game/frontend/LevelLockController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/frontend/levelCrowns.h"
#include "game/level/GameUpdate.h"
#include "game/progress/PlayerPrefKeys.h"
#include "korvex/ScaleOpeningTransition.h"

TONVIA_COMPONENT(LevelLockController);

void LevelLockController::describe(engine::TypeBuilder<LevelLockController>& t) {
    t.field("unlockPopup", &LevelLockController::unlockPopup)
        .field("unlockMessage", &LevelLockController::unlockMessage)
        .field("levelIcons", &LevelLockController::levelIcons)
        .op("SetupIcons", &LevelLockController::SetupIcons)
        .op("onClick_UnlockBtn", &LevelLockController::onClick_UnlockBtn);
}

void LevelLockController::start() { SetupIcons(); }

void LevelLockController::SetupIcons() {
    // Entering any level runs the unlock pass, which always opens Garden; the cards show that
    // from the first launch instead of a lock the first level played would lift anyway.
    GameUpdate::UnlockPass();
    auto& prefs = engine::PreferenceStore::current();
    // Starts at 1 because the first card has no level before it; its lock state is left alone.
    for (std::size_t k = 1; k < levelIcons.size(); ++k) {
        levelCrowns* card = levelIcons[k].get();
        levelCrowns* previous = levelIcons[k - 1].get();
        if (!card) continue;
        bool open = prefs.getInt(card->levelKey + PlayerPrefKeys::UNLOCK_KEY, 0) == 1;
        // Without a card in the previous slot, only the stored unlock key can open this one.
        if (!open && previous) {
            for (const std::string* diff :
                 {&PlayerPrefKeys::DIFF_EASY, &PlayerPrefKeys::DIFF_NORMAL, &PlayerPrefKeys::DIFF_HARD}) {
                // One difficulty at 100 is enough: 40, 100, 0 opens the card at the second read,
                // while 99 on all three keeps it locked.
                if (prefs.getInt(PlayerPrefKeys::PERCENT_KEY + previous->levelKey + *diff, 0) >= 100) {
                    open = true;
                    break;
                }
            }
        }
        card->SetLockState(!open);
    }
}

void LevelLockController::onClick_UnlockBtn(const std::string& levelRequiredName) {
    if (unlockMessage)
        unlockMessage->setText("Complete Level '" + levelRequiredName + "' on any Difficulty to Unlock");
    if (!unlockPopup) return;
    // A popup with an opening transition is shown through it; one without is switched on directly.
    if (auto* grow = unlockPopup->getComponent<KorvexUtils::ScaleOpeningTransition>())
        grow->onClick_SetActive(true);
    else
        unlockPopup->setActive(true);
}
