/*
 * Walks a fixed table of old keys and copies each value to the key that Utilities::GenerateKey
 * builds for its level and difficulty. runOnce is the guarded way in: it checks a flag, copies,
 * then sets the flag in the same store.
 */
#include "game/progress/KeyMigration.h"

#include <string_view>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/motion/Utilities.h"
#include "game/progress/LevelDifficulty.h"
#include "game/progress/LevelName.h"

const std::string KeyMigration::MIGRATED_FLAG_KEY = "KEYS_MIGRATED";

namespace {

struct OldKey {
    std::string_view oldKey;
    int infoType;  // as for GenerateKey: 0 stars, 1 percentage
    LevelName level;
    LevelDifficulty difficulty;
};

// The older format's four slots were these level and difficulty pairs.
constexpr OldKey oldKeys[] = {
    {"crowns1", 0, LevelName::Beginning, LevelDifficulty::Easy},
    {"crowns2", 0, LevelName::Garden, LevelDifficulty::Easy},
    {"crowns3", 0, LevelName::Cube, LevelDifficulty::Hard},
    {"crowns4", 0, LevelName::FairyTale, LevelDifficulty::Normal},
    {"score1", 1, LevelName::Beginning, LevelDifficulty::Easy},
    {"score2", 1, LevelName::Garden, LevelDifficulty::Easy},
    {"score3", 1, LevelName::Cube, LevelDifficulty::Hard},
    {"score4", 1, LevelName::FairyTale, LevelDifficulty::Normal},
};

}  // namespace

void KeyMigration::OverrideExistingPlayerPrefKeys(engine::PreferenceStore& prefs) {
    engine::Log::info(Utilities::GenerateKey(0, LevelName::Beginning, LevelDifficulty::Easy));
    for (const auto& row : oldKeys) {
        // A missing key reads as 0 and is skipped, so the new key keeps its value. A "score3" of
        // 80 goes to "PRCT" + "CBE" + "HARD".
        const int value = prefs.getInt(row.oldKey, 0);
        if (value != 0) prefs.setInt(Utilities::GenerateKey(row.infoType, row.level, row.difficulty), value);
    }
}

void KeyMigration::runOnce(engine::PreferenceStore& prefs) {
    // A flag never written reads as 0, which lets the first run through.
    if (prefs.getInt(MIGRATED_FLAG_KEY, 0) == 1) return;
    OverrideExistingPlayerPrefKeys(prefs);
    // Written last: a launch killed halfway through simply migrates again.
    prefs.setInt(MIGRATED_FLAG_KEY, 1);
}
