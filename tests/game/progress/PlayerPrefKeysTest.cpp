/*
 * Pins the stored text of the preference keys and the way their parts are joined into level keys.
 * The expected strings are written out as literals, so changing a constant fails here. It also
 * checks that an empty store gives zeros for all level and unlock keys.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/prefs/PreferenceStore.h"
#include "game/motion/Utilities.h"
#include "game/progress/PlayerPrefKeys.h"

namespace {

// These strings are what existing saves hold; a rename would silently reset players' progress.
TEST(PlayerPrefKeys, StoredKeysAreFixed) {
    struct Case {
        const std::string& field;
        const char* stored;
    };
    const Case cases[] = {
        {PlayerPrefKeys::CUBES, "cubes"},
        {PlayerPrefKeys::HEARTS, "hearts"},
        {PlayerPrefKeys::SYNC, "1"},
        {PlayerPrefKeys::QUALITY, "3"},
        {PlayerPrefKeys::CUBE_TIMER, "CubeTimer"},
        {PlayerPrefKeys::DEATH_COUNT, "4"},
        {PlayerPrefKeys::GUIDES, "5"},
        {PlayerPrefKeys::FB_LIKE_01, "6"},
        {PlayerPrefKeys::FB_LIKE_02, "7"},
        {PlayerPrefKeys::YT_SUBSCRIBE, "8"},
        {PlayerPrefKeys::CUR_LEVEL_KEY, "CUR_LVL"},
        {PlayerPrefKeys::STARS_KEY, "STRS"},
        {PlayerPrefKeys::PERCENT_KEY, "PRCT"},
        {PlayerPrefKeys::UNLOCK_KEY, "UNLK"},
        {PlayerPrefKeys::BEGINNING, "BEG"},
        {PlayerPrefKeys::GARDEN, "GDN"},
        {PlayerPrefKeys::FAIRYTALE, "FTL"},
        {PlayerPrefKeys::CUBE, "CBE"},
        {PlayerPrefKeys::DREAM, "DRM"},
        {PlayerPrefKeys::DIFF_EASY, "EASY"},
        {PlayerPrefKeys::DIFF_NORMAL, "NRML"},
        {PlayerPrefKeys::DIFF_HARD, "HARD"},
    };
    // Two constants with the same text would share one slot in the store and overwrite each other;
    // a single repeat among the 22 rows would leave 21 here.
    std::set<std::string> distinct;
    for (const auto& c : cases) {
        EXPECT_EQ(c.field, c.stored);
        distinct.insert(c.field);
    }
    EXPECT_EQ(distinct.size(), std::size(cases));
}

TEST(PlayerPrefKeys, KeyPartsComposeLikeGenerateKey) {
    // The first argument, 0, selects the stars prefix, so both sides read STRSGDNHARD.
    EXPECT_EQ(PlayerPrefKeys::STARS_KEY + PlayerPrefKeys::GARDEN + PlayerPrefKeys::DIFF_HARD,
              Utilities::GenerateKey(0, LevelName::Garden, LevelDifficulty::Hard));
    // Unlock keys are joined the other way round, with the level code in front, and have no
    // difficulty part.
    EXPECT_EQ(PlayerPrefKeys::GARDEN + PlayerPrefKeys::UNLOCK_KEY, "GDNUNLK");
}

TEST(PlayerPrefKeys, EmptyStoreReadsAsAFreshGame) {
    auto prefs = engine::PreferenceStore::inMemory();
    // Walks 2 prefixes, 5 levels and 3 difficulties, 30 keys in all. The casts rely on the enum
    // values running from 0 without gaps, so a new level or difficulty needs a wider loop.
    for (int info : {0, 1})
        for (int l = 0; l <= 4; ++l)
            for (int d = 0; d <= 2; ++d) {
                const auto key =
                    Utilities::GenerateKey(info, static_cast<LevelName>(l), static_cast<LevelDifficulty>(d));
                EXPECT_EQ(prefs->getInt(key), 0) << key;
            }
    for (const auto* code : {&PlayerPrefKeys::BEGINNING, &PlayerPrefKeys::GARDEN, &PlayerPrefKeys::DREAM,
                             &PlayerPrefKeys::FAIRYTALE, &PlayerPrefKeys::CUBE})
        EXPECT_EQ(prefs->getInt(*code + PlayerPrefKeys::UNLOCK_KEY), 0) << *code;
    EXPECT_EQ(prefs->getString(PlayerPrefKeys::CUR_LEVEL_KEY), "");
    EXPECT_FALSE(prefs->hasKey(PlayerPrefKeys::CUBE_TIMER));
    // None of the reads above may leave a default behind as an entry.
    EXPECT_TRUE(prefs->entries().empty());
}

}  // namespace
