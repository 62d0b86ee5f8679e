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

    // Null on failure, with the reason in `error`; `damaged` (when given) tells a file that is
    // not a whole store of ours (bad pages, a foreign header or table) from one that could not be
    // reached (full disk, no permission, locked). A file that can only be read is opened
    // read-only. `patient` waits up to kBusyPatience for another process's lock.
    static std::unique_ptr<SqlitePrefsDatabase> open(const std::string& path, std::string& error,
                                                     bool* damaged = nullptr, bool patient = true);
    // An existing file for reading only (a folder or file we cannot write); every write fails.
    static std::unique_ptr<SqlitePrefsDatabase> openReadOnly(const std::string& path, std::string& error);

    ~SqlitePrefsDatabase();
    SqlitePrefsDatabase(const SqlitePrefsDatabase&) = delete;
    SqlitePrefsDatabase& operator=(const SqlitePrefsDatabase&) = delete;

    // Every row of a damaged file that still reads back whole, read from both ends of the table
    // so that one bad page loses only the rows on it.
    static std::vector<PreferenceStore::Entry> salvage(const std::string& path);

    bool loadAll(std::vector<PreferenceStore::Entry>& out);
    // An entry with `atLeast` set replaces only a smaller stored integer (or another kind): the
    // comparison is inside the write, so a copy holding an older value cannot lower it.
    bool put(const PreferenceStore::Entry& entry);
    // All of them, or none.
    bool putAll(const std::vector<PreferenceStore::Entry>& entries);
    bool remove(std::string_view key);
    bool removeAll();

    bool readOnly() const { return readOnly_; }
    // Whether a write waits for another process's lock. The game's main thread never does: a
    // write that finds the store locked fails at once and is kept pending.
    void setPatient(bool patient);
    // Whether the last failure was a damaged file rather than one that could not be reached.
    bool lastWasDamage() const;
    // Keys the last loadAll left out because their stored value fits no 32-bit kind.
    const std::vector<std::string>& skipped() const { return skipped_; }
    // SQLite's message for the last failed call.
    const std::string& lastError() const { return lastError_; }

private:
    SqlitePrefsDatabase() = default;
    static std::unique_ptr<SqlitePrefsDatabase> openOnce(const std::string& path, std::string& error,
                                                         bool& busy, bool& damaged);
    static bool readRow(sqlite3_stmt* stmt, PreferenceStore::Entry& e);
    bool quickCheck();
    bool hasTable();
    static void backOff(int attempt);
    static bool isBusy(int code);
    static bool isDamage(int code);
    bool readOnlyFailure();

    bool exec(const char* sql);
    bool rollBackKeepingError();
    bool prepare(const char* sql, sqlite3_stmt** stmt);
    bool stepDone(sqlite3_stmt* stmt);
    bool fail();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* raise_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    sqlite3_stmt* loadAll_ = nullptr;
    std::string lastError_;
    int lastCode_ = 0;
    bool readOnly_ = false;
    bool patient_ = true;
    std::vector<std::string> skipped_;
};

}  // namespace engine
