// Rows another writer left in the file that no 32-bit kind can hold.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/TempPath.h"

TEST(SqlitePrefsDatabase, WideStoredIntegersReadAsUnsetNotTruncated) {
    const std::string dir = tempPath("wide_ints");
    // Leftovers of an earlier run go first, so that the open below starts from nothing and makes
    // the prefs table the raw INSERT needs.
    std::filesystem::remove_all(dir);
    { ASSERT_TRUE(engine::PreferenceStore::open(dir)->persistent()); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/prefs.db").c_str(), &db), SQLITE_OK);
    // low is one below the smallest 32-bit value, fits is exactly the largest, and text holds no
    // number under the same kind 0 as the rest.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('wide', 0, 5000000000), ('low', 0, -2147483649), "
                           "('fits', 0, 2147483647), ('text', 0, 'abc')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    engine::LogCapture log;
    auto store = engine::PreferenceStore::open(dir);
    EXPECT_EQ(store->getInt("wide", -7), -7);  // 5000000000 used to read as 705032704
    EXPECT_EQ(store->getInt("low", -7), -7);
    EXPECT_EQ(store->getInt("text", -7), -7);
    EXPECT_EQ(store->getInt("fits", -7), 2147483647);
    // One line for each refused row (wide, low, text) and none for fits.
    EXPECT_EQ(log.lines().size(), 3u);
    std::filesystem::remove_all(dir);
}
