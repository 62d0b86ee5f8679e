/*
 * Derives the stored unlock flags from the stored percentages, with the preference store as both
 * input and output. start() runs the pass once, and the pass writes a 1 or leaves a flag alone.
 */
#include "game/level/GameUpdate.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/progress/PlayerPrefKeys.h"

TONVIA_COMPONENT(GameUpdate);

void GameUpdate::describe(engine::TypeBuilder<GameUpdate>&) {}

namespace {

// A key with no stored value reads as 0, so it counts as unfinished; the first difficulty at 100
// or more ends the search.
bool completedOnAnyDifficulty(const std::string& level) {
    const auto& prefs = engine::PreferenceStore::current();
    for (const std::string* diff :
         {&PlayerPrefKeys::DIFF_EASY, &PlayerPrefKeys::DIFF_NORMAL, &PlayerPrefKeys::DIFF_HARD})
        if (prefs.getInt(PlayerPrefKeys::PERCENT_KEY + level + *diff, 0) >= 100) return true;
    return false;
}

}  // namespace

void GameUpdate::start() { UnlockPass(); }

void GameUpdate::UnlockPass() {
    auto& prefs = engine::PreferenceStore::current();
    prefs.setInt(PlayerPrefKeys::BEGINNING + PlayerPrefKeys::UNLOCK_KEY, 1);
    prefs.setInt(PlayerPrefKeys::GARDEN + PlayerPrefKeys::UNLOCK_KEY, 1);
    if (completedOnAnyDifficulty(PlayerPrefKeys::GARDEN))
        prefs.setInt(PlayerPrefKeys::DREAM + PlayerPrefKeys::UNLOCK_KEY, 1);
    // Reads percentages, not the flags set above: Dream at 100 opens Fairytale even with Garden at
    // 40.
    if (completedOnAnyDifficulty(PlayerPrefKeys::DREAM))
        prefs.setInt(PlayerPrefKeys::FAIRYTALE + PlayerPrefKeys::UNLOCK_KEY, 1);
    if (completedOnAnyDifficulty(PlayerPrefKeys::FAIRYTALE))
        prefs.setInt(PlayerPrefKeys::CUBE + PlayerPrefKeys::UNLOCK_KEY, 1);
}
