/*
 * Connects the level-select buttons with the difficulty popup, the scene loader and the level
 * cards. Choosing a card opens the popup and records the level in selectedLevel, which
 * UpdateLevelUI() later uses to find the card whose numbers it changes. Loading goes through the
 * shared SceneLoader. The item counts are read again on each update, so nothing has to tell this
 * screen about a change.
 */
#include "game/frontend/loadLevel.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/frontend/DifficultyPopup.h"
#include "game/frontend/SceneLoader.h"
#include "game/frontend/levelCrowns.h"
#include "game/motion/Utilities.h"
#include "game/progress/ItemData.h"
#include "game/progress/PlayerPrefKeys.h"
#include "korvex/ScaleOpeningTransition.h"

TONVIA_COMPONENT(loadLevel);

void loadLevel::describe(engine::TypeBuilder<loadLevel>& t) {
    t.field("source", &loadLevel::source)
        .field("difficultySelectPopup", &loadLevel::difficultySelectPopup)
        .field("levelUIs", &loadLevel::levelUIs)
        .field("cubeQtyText", &loadLevel::cubeQtyText)
        .field("heartQtyText", &loadLevel::heartQtyText)
        .field("selectedLevel", &loadLevel::selectedLevel)
        .op("onClick_SelectDifficulty", &loadLevel::onClick_SelectDifficulty)
        .op("onClick_LoadLevel", &loadLevel::onClick_LoadLevel)
        .op("UpdateLevelUI", &loadLevel::UpdateLevelUI)
        .op("addCube", &loadLevel::addCube);
}

void loadLevel::update() {
    if (cubeQtyText) cubeQtyText->setText(std::to_string(ItemData::cubeQty()));
    if (heartQtyText) heartQtyText->setText(std::to_string(ItemData::heartQty()));
}

void loadLevel::onClick_SelectDifficulty(const std::string& sceneName) {
    if (DifficultyPopup* popup = difficultySelectPopup.get()) {
        // A popup with an opening transition grows open; either way it is active from here on.
        if (auto* grow = popup->sceneObject().getComponent<KorvexUtils::ScaleOpeningTransition>())
            grow->onClick_SetActive(true);
        else
            popup->sceneObject().setActive(true);
        popup->SetupDifficultyData(sceneName);
    }
    // Set even when there is no popup, because UpdateLevelUI() depends on it to find the card.
    selectedLevel = Utilities::ParseSceneNameToLevelName(sceneName);
}

void loadLevel::onClick_LoadLevel(const std::string& levelName) {
    if (!SceneLoader::instance) {
        engine::Log::error("loadLevel: no SceneLoader to load '" + levelName + "'");
        return;
    }
    // A double press of play loads the level once; after a load that failed, play works again.
    if (SceneLoader::instance->changing()) return;
    SceneLoader::instance->LoadLevel(levelName);
}

void loadLevel::UpdateLevelUI(LevelDifficulty diffToSet) {
    for (auto& ref : levelUIs) {
        levelCrowns* card = ref.get();
        // Empty references are skipped, and the first card of the selected level ends the search,
        // so a second card for the same level would keep its old numbers.
        if (!card || card->level != selectedLevel) continue;
        auto& prefs = engine::PreferenceStore::current();
        // The first argument of GenerateKey picks the record, 0 for stars and 1 for percentage. A
        // difficulty without a record shows as 0 stars and 0%.
        int stars = prefs.getInt(Utilities::GenerateKey(0, selectedLevel, diffToSet), 0);
        int percent = prefs.getInt(Utilities::GenerateKey(1, selectedLevel, diffToSet), 0);
        card->SetValues(stars, percent);
        return;
    }
}

void loadLevel::addCube(int noToAdd) {
    // Only the preference is written here; the label follows at the next update().
    engine::PreferenceStore::current().setInt(PlayerPrefKeys::CUBES, ItemData::cubeQty() + noToAdd);
}
