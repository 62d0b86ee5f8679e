// Store files the game did not leave that way: cut short, a foreign header, another program's
// table, a bad overflow page. Each is set aside, what still reads is kept, and saving goes on.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/prefs/PreferenceStore.h"
#include "support/TempPath.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

constexpr int kRows = 400;

// kRows keys of ~200 bytes (well past the 53248 bytes a cut leaves) and one value long enough
// to need overflow pages.
void fill(const std::string& dir) {
    { ASSERT_TRUE(PreferenceStore::open(dir)->writable()); }
    // In one transaction: four hundred synced writes would be most of the test's time.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/prefs.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES (?1, 2, ?2)", -1, &put, nullptr);
    for (int i = 0; i <= kRows; ++i) {
        const std::string key = i < kRows ? "k" + std::to_string(1000 + i) : "big";
        const std::string value = i < kRows ? std::string(200, 'a' + i % 26) : std::string(20000, 'x');
        sqlite3_bind_text(put, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(put, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void patch(const std::string& file, long offset, const std::string& bytes) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The next-page pointer of an overflow page in the middle of "big"'s chain, made to point nowhere.
void breakOverflowChain(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const long page = 4096;
    for (long p = page; p + page <= static_cast<long>(bytes.size()); p += page) {
        if (bytes.compare(p + 4, 64, std::string(64, 'x')) == 0 &&
            bytes.compare(p + page - 64, 64, std::string(64, 'x')) == 0) {
            patch(file, p, std::string("\x7f\xff\xff\xf0", 4));
            return;
        }
    }
    FAIL() << "no overflow page found";
}

void foreignTable(const std::string& file) {
    fs::remove(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, score REAL); INSERT INTO prefs VALUES ('x', 1)", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
}

struct Damage {
    const char* name;
    std::function<void(const std::string& file)> apply;
    // Rows of the kRows + 1 that must come back. A cut that takes an inner page of the table takes
    // every row below it: SQLite cannot reach them.
    int minSalvaged;
    int maxSalvaged;
};

TEST(DamagedStore, IsSetAsideSalvagedAndReplacedByAFreshStore) {
    const Damage cases[] = {
        {"cut short", [](const std::string& f) { fs::resize_file(f, 53248); }, 0, kRows},
        {"last page cut off", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) - 4096); },
         kRows - 1, kRows},
        {"random header bytes", [](const std::string& f) { patch(f, 0, "\x13\x37garbage-header!\x01\x02"); },
         0, 0},
        {"foreign table", foreignTable, 0, 0},
        // Finding the key beside the bad row reads the bad row too, so that one may go with it.
        {"bad overflow page", breakOverflowChain, kRows - 1, kRows},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = tempPath("damaged");
        fs::remove_all(dir);
        fill(dir);
        c.apply(dir + "/prefs.db");

        int salvaged = 0;
        {
            auto store = PreferenceStore::open(dir);
            EXPECT_TRUE(store->persistent());
            EXPECT_TRUE(store->writable());
            const std::string notice = store->takeNotice();
            EXPECT_NE(notice.find("damaged"), std::string::npos) << notice;
            EXPECT_EQ(store->takeNotice(), "");
            for (const auto& e : store->entries()) {
                if (e.key == "big") {
                    EXPECT_EQ(e.s, std::string(20000, 'x'));  // whole or not at all
                    ++salvaged;
                } else if (e.key.size() == 5 && e.key[0] == 'k') {
                    EXPECT_EQ(e.s, std::string(200, 'a' + (std::stoi(e.key.substr(1)) - 1000) % 26)) << e.key;
                    ++salvaged;
                }
            }
            if (salvaged < c.minSalvaged)
                for (int i = 0; i < kRows; ++i)
                    if (!store->hasKey("k" + std::to_string(1000 + i))) ADD_FAILURE() << "lost k" << 1000 + i;
            EXPECT_TRUE(store->setInt("after", 7));
        }
        std::printf("damaged store, %s: %d of %d values salvaged\n", c.name, salvaged, kRows + 1);
        EXPECT_GE(salvaged, c.minSalvaged);
        EXPECT_LE(salvaged, c.maxSalvaged);

        int asides = 0;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0 &&
                e.path().filename().string().find("-wal") == std::string::npos &&
                e.path().filename().string().find("-shm") == std::string::npos)
                ++asides;
        EXPECT_EQ(asides, 1);
        auto again = PreferenceStore::open(dir);
        EXPECT_EQ(again->getInt("after"), 7);
        EXPECT_EQ(again->takeNotice(), "");  // the fresh store is whole
        fs::remove_all(dir);
    }
}

}  // namespace
