#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The SQLite file behind a PreferenceStore: table `prefs(key, kind, value)`, one row per key,
// WAL journal with synchronous=FULL so that each autocommitted write is durable once it returns.
class SqlitePrefsDatabase {
public:
    // How long a write or an open waits for another process's lock before it counts as failed.
    static constexpr std::chrono::seconds kBusyPatience{10};

    // Null on failure, with the reason in `error`.
    static std::unique_ptr<SqlitePrefsDatabase> open(const std::string& path, std::string& error);
    // An existing file for reading only (a folder or file we cannot write); every write fails.
    static std::unique_ptr<SqlitePrefsDatabase> openReadOnly(const std::string& path, std::string& error);

    ~SqlitePrefsDatabase();
    SqlitePrefsDatabase(const SqlitePrefsDatabase&) = delete;
    SqlitePrefsDatabase& operator=(const SqlitePrefsDatabase&) = delete;

    bool loadAll(std::vector<PreferenceStore::Entry>& out);
    bool put(const PreferenceStore::Entry& entry);
    bool remove(std::string_view key);
    bool removeAll();

    bool readOnly() const { return readOnly_; }
    // Keys the last loadAll left out because their stored value fits no 32-bit kind.
    const std::vector<std::string>& skipped() const { return skipped_; }
    // SQLite's message for the last failed call.
    const std::string& lastError() const { return lastError_; }

private:
    SqlitePrefsDatabase() = default;
    static std::unique_ptr<SqlitePrefsDatabase> openOnce(const std::string& path, std::string& error, bool& busy);
    static void backOff(int attempt);
    static bool isBusy(int code);
    bool readOnlyFailure();

    bool exec(const char* sql);
    bool prepare(const char* sql, sqlite3_stmt** stmt);
    bool stepDone(sqlite3_stmt* stmt);
    bool fail();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    sqlite3_stmt* loadAll_ = nullptr;
    std::string lastError_;
    int lastCode_ = 0;
    bool readOnly_ = false;
    std::vector<std::string> skipped_;
};

}  // namespace engine
