/*
 * Checks the copying of old crown and score keys to their per-level names, and the flag that
 * limits it to one run. OverrideExistingPlayerPrefKeys copies on every call, even over a better
 * record, while runOnce calls for it only until its flag is stored. Each test passes its own
 * store, so no fixture or current store is involved.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/progress/KeyMigration.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;

using Ints = std::vector<std::pair<std::string, int>>;

void setAll(PreferenceStore& prefs, const Ints& values) {
    for (const auto& [k, v] : values) prefs.setInt(k, v);
}

TEST(KeyMigration, CopiesEachOldKeyToItsLevel) {
    // A new key is a prefix, a level code and a difficulty: crowns3 becomes STRS + CBE + HARD, and
    // score3 differs only in its PRCT prefix.
    const std::pair<const char*, const char*> mapping[] = {
        {"crowns1", "STRSBEGEASY"}, {"crowns2", "STRSGDNEASY"}, {"crowns3", "STRSCBEHARD"},
        {"crowns4", "STRSFTLNRML"}, {"score1", "PRCTBEGEASY"},  {"score2", "PRCTGDNEASY"},
        {"score3", "PRCTCBEHARD"},  {"score4", "PRCTFTLNRML"},
    };
    for (const auto& [oldKey, newKey] : mapping) {
        SCOPED_TRACE(oldKey);
        // A new store for each pair, so that the entry count below shows a value copied to a wrong
        // or second key.
        auto prefs = PreferenceStore::inMemory();
        prefs->setInt(oldKey, 37);
        KeyMigration::OverrideExistingPlayerPrefKeys(*prefs);
        EXPECT_EQ(prefs->getInt(newKey, -1), 37);
        EXPECT_EQ(prefs->getInt(oldKey), 37) << "old keys stay";
        EXPECT_EQ(prefs->entries().size(), 2u) << "nothing else is written";
    }
}

TEST(KeyMigration, OverrideExistingPlayerPrefKeys) {
    struct Case {
        const char* name;
        Ints before;
        Ints after;           // values expected afterwards
        std::size_t entries;  // total keys afterwards
    };
    // The values are not compared: an old 1 replaces a newer 3. Only a zero or absent old value
    // leaves the new key alone. Old keys are kept, so two copied records make 2 + 2 = 4 entries.
    const Case cases[] = {
        {"level three records",
         {{"crowns3", 2}, {"score3", 64}},
         {{"STRSCBEHARD", 2}, {"PRCTCBEHARD", 64}},
         4},
        {"zero old value leaves the new key", {{"crowns1", 0}, {"STRSBEGEASY", 3}}, {{"STRSBEGEASY", 3}}, 2},
        {"absent old key writes nothing", {{"STRSGDNEASY", 1}}, {{"STRSGDNEASY", 1}}, 1},
        {"lower old value still replaces",
         {{"crowns2", 1}, {"STRSGDNEASY", 3}, {"score2", 40}, {"PRCTGDNEASY", 100}},
         {{"STRSGDNEASY", 1}, {"PRCTGDNEASY", 40}},
         4},
        {"negative old value is copied", {{"score4", -5}}, {{"PRCTFTLNRML", -5}}, 2},
        {"empty store stays empty", {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto prefs = PreferenceStore::inMemory();
        setAll(*prefs, c.before);
        LogCapture log;
        KeyMigration::OverrideExistingPlayerPrefKeys(*prefs);
        // No row expects -99, so a key that was not written cannot match by chance.
        for (const auto& [k, v] : c.after) EXPECT_EQ(prefs->getInt(k, -99), v) << k;
        EXPECT_EQ(prefs->entries().size(), c.entries);
        // Each run logs one Info line holding the first new key's name, even when nothing was
        // copied; RunOnceNeverRunsTwice relies on this.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
        EXPECT_EQ(log.lines()[0].msg, "STRSBEGEASY");
    }
}

// Only ints are migrated; text or a float under an old key creates no new key, not even one
// holding zero.
TEST(KeyMigration, OldKeyOfAnotherKindIsIgnored) {
    auto prefs = PreferenceStore::inMemory();
    prefs->setString("crowns1", "3");
    prefs->setFloat("score1", 50);
    KeyMigration::OverrideExistingPlayerPrefKeys(*prefs);
    EXPECT_FALSE(prefs->hasKey("STRSBEGEASY"));
    EXPECT_FALSE(prefs->hasKey("PRCTBEGEASY"));
}

TEST(KeyMigration, RunOnceNeverRunsTwice) {
    auto prefs = PreferenceStore::inMemory();
    setAll(*prefs, {{"crowns3", 1}, {"score3", 30}});
    KeyMigration::runOnce(*prefs);
    EXPECT_EQ(prefs->getInt("STRSCBEHARD"), 1);
    EXPECT_EQ(prefs->getInt(KeyMigration::MIGRATED_FLAG_KEY), 1);

    // The player improves on the migrated records; the next launch must keep them.
    setAll(*prefs, {{"STRSCBEHARD", 3}, {"PRCTCBEHARD", 100}});
    // Opened after the first run, so an empty log shows that the second call never reached the
    // copying, which would have logged a line.
    LogCapture log;
    KeyMigration::runOnce(*prefs);
    EXPECT_EQ(prefs->getInt("STRSCBEHARD"), 3);
    EXPECT_EQ(prefs->getInt("PRCTCBEHARD"), 100);
    EXPECT_TRUE(log.lines().empty());
}

// The flag is stored even when there was nothing to copy, so old keys that turn up later are not
// migrated.
TEST(KeyMigration, RunOnceOnAFreshInstallOnlySetsTheFlag) {
    auto prefs = PreferenceStore::inMemory();
    KeyMigration::runOnce(*prefs);
    const auto entries = prefs->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, KeyMigration::MIGRATED_FLAG_KEY);
    EXPECT_EQ(entries[0].kind, PreferenceStore::Entry::Kind::Int);
    EXPECT_EQ(entries[0].i, 1);
}

TEST(KeyMigration, RunOnceHoldsAcrossLaunches) {
    std::string pattern = testing::TempDir() + "migration-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs the writable buffer, and pattern
    // holds the real path only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;
    {
        // The block destroys this store before the next one opens the same directory. There is no
        // explicit save, so the values must have reached the disk by then.
        auto prefs = PreferenceStore::open(dir);
        prefs->setInt("crowns4", 2);
        KeyMigration::runOnce(*prefs);
        // The old key still holds 2, so a second migration would show as 2 instead of 3.
        prefs->setInt("STRSFTLNRML", 3);
    }
    {
        auto prefs = PreferenceStore::open(dir);
        KeyMigration::runOnce(*prefs);
        EXPECT_EQ(prefs->getInt("STRSFTLNRML"), 3);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
