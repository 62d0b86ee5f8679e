#pragma once

#include <string>

namespace engine {
class PreferenceStore;
}

// Moves the records of the older save format ("crowns1".."crowns4", "score1".."score4") to
// the stars and percentage keys of the levels they belonged to.
class KeyMigration {
public:
    // Integer flag written once the migration has run on this installation.
    static const std::string MIGRATED_FLAG_KEY;

    // Copies every non-zero old value over its new key, whatever the new key holds; the old
    // keys stay. Not idempotent against later play: use runOnce.
    static void OverrideExistingPlayerPrefKeys(engine::PreferenceStore& prefs);

    // Runs the migration unless MIGRATED_FLAG_KEY says it already ran. Run every launch, the
    // copy would put the old records back over every better result since.
    static void runOnce(engine::PreferenceStore& prefs);

    KeyMigration() = delete;
};
