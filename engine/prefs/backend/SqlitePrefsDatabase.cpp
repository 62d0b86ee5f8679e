#include "engine/prefs/backend/SqlitePrefsDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <thread>
#include <cstdint>
#include <limits>

namespace engine {

namespace {

// Stored in the `kind` column; never renumber, files on players' machines hold these.
constexpr int KindInt = 0;
constexpr int KindFloat = 1;
constexpr int KindString = 2;

int kindCode(PreferenceStore::Entry::Kind kind) {
    switch (kind) {
        case PreferenceStore::Entry::Kind::Int:
            return KindInt;
        case PreferenceStore::Entry::Kind::Float:
            return KindFloat;
        case PreferenceStore::Entry::Kind::String:
            return KindString;
    }
    return KindInt;
}

std::string columnText(sqlite3_stmt* stmt, int col) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
}

int bindText(sqlite3_stmt* stmt, int col, std::string_view text) {
    return sqlite3_bind_text64(stmt, col, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

std::unique_ptr<SqlitePrefsDatabase> SqlitePrefsDatabase::open(const std::string& path, std::string& error) {
    // Two processes creating the same fresh file race for it (journal mode, table); the loser
    // sees "locked" and tries again instead of giving up on the player's store.
    const auto deadline = std::chrono::steady_clock::now() + kBusyPatience;
    for (int attempt = 0;; ++attempt) {
        bool busy = false;
        auto db = openOnce(path, error, busy);
        if (db || !busy || std::chrono::steady_clock::now() > deadline) return db;
        backOff(attempt);
    }
}

std::unique_ptr<SqlitePrefsDatabase> SqlitePrefsDatabase::openReadOnly(const std::string& path, std::string& error) {
    std::unique_ptr<SqlitePrefsDatabase> db(new SqlitePrefsDatabase());
    // In a folder we cannot write, SQLite cannot make the WAL index; with no WAL file left
    // beside the database everything is in the main file, and it may be read as immutable.
    std::error_code ec;
    const bool walLeft = std::filesystem::exists(path + "-wal", ec);
    std::string uri = "file:" + path + (walLeft ? "?mode=ro" : "?mode=ro&immutable=1");
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(uri.c_str(), &db->db_, flags, nullptr) != SQLITE_OK) {
        error = db->db_ ? sqlite3_errmsg(db->db_) : "out of memory";
        return nullptr;
    }
    sqlite3_extended_result_codes(db->db_, 1);
    sqlite3_busy_timeout(db->db_, 2000);
    if (!db->prepare("SELECT key, kind, value FROM prefs", &db->loadAll_)) {
        error = db->lastError_;
        return nullptr;
    }
    db->readOnly_ = true;
    return db;
}

void SqlitePrefsDatabase::backOff(int attempt) {
    // Short and jittered, so two waiting copies do not keep meeting.
    static thread_local std::minstd_rand rng(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    const int ms = std::min(50, 2 << std::min(attempt, 4)) + static_cast<int>(rng() % 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool SqlitePrefsDatabase::isBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::unique_ptr<SqlitePrefsDatabase> SqlitePrefsDatabase::openOnce(const std::string& path, std::string& error,
                                                                   bool& busy) {
    std::unique_ptr<SqlitePrefsDatabase> db(new SqlitePrefsDatabase());
    // The store takes its own lock, so SQLite's per-connection mutex is not needed.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db->db_, flags, nullptr) != SQLITE_OK) {
        error = db->db_ ? sqlite3_errmsg(db->db_) : "out of memory";
        busy = db->db_ && isBusy(sqlite3_extended_errcode(db->db_));
        return nullptr;
    }
    sqlite3_extended_result_codes(db->db_, 1);
    // A second process on the same folder (tonvia-sim beside the game) holds the lock only for
    // one short write; waits beyond this are retried by the callers.
    sqlite3_busy_timeout(db->db_, 2000);

    // WAL can be refused (some network file systems); the rollback journal with FULL sync is
    // just as durable, only slower, so that is not a reason to give up on the file.
    bool ok = db->exec("PRAGMA journal_mode=WAL") && db->exec("PRAGMA synchronous=FULL") &&
              db->exec(
                  "CREATE TABLE IF NOT EXISTS prefs ("
                  "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID") &&
              db->prepare("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", &db->put_) &&
              db->prepare("DELETE FROM prefs WHERE key = ?1", &db->remove_) &&
              db->prepare("DELETE FROM prefs", &db->removeAll_) &&
              db->prepare("SELECT key, kind, value FROM prefs", &db->loadAll_);
    if (!ok) {
        error = db->lastError_;
        busy = isBusy(db->lastCode_);
        return nullptr;
    }
    return db;
}

SqlitePrefsDatabase::~SqlitePrefsDatabase() {
    for (sqlite3_stmt* stmt : {put_, remove_, removeAll_, loadAll_}) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

bool SqlitePrefsDatabase::loadAll(std::vector<PreferenceStore::Entry>& out) {
    sqlite3_reset(loadAll_);
    skipped_.clear();
    int rc;
    while ((rc = sqlite3_step(loadAll_)) == SQLITE_ROW) {
        PreferenceStore::Entry e;
        e.key = columnText(loadAll_, 0);
        switch (sqlite3_column_int(loadAll_, 1)) {
            case KindInt: {
                e.kind = PreferenceStore::Entry::Kind::Int;
                // Another writer may have stored a wider number; cut to 32 bits it would read as
                // some other value, so the key reads as missing (the caller's default) instead.
                const sqlite3_int64 v = sqlite3_column_int64(loadAll_, 2);
                if (sqlite3_column_type(loadAll_, 2) != SQLITE_INTEGER || v < INT32_MIN || v > INT32_MAX) {
                    skipped_.push_back(e.key);
                    continue;
                }
                e.i = static_cast<int>(v);
                break;
            }
            case KindFloat:
                e.kind = PreferenceStore::Entry::Kind::Float;
                // SQLite keeps a NaN as NULL.
                e.f = sqlite3_column_type(loadAll_, 2) == SQLITE_NULL
                          ? std::numeric_limits<float>::quiet_NaN()
                          : static_cast<float>(sqlite3_column_double(loadAll_, 2));
                break;
            case KindString:
                e.kind = PreferenceStore::Entry::Kind::String;
                e.s = columnText(loadAll_, 2);
                break;
            default:
                continue;  // written by a newer build; leave the row alone
        }
        out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) return fail();
    sqlite3_reset(loadAll_);
    return true;
}

bool SqlitePrefsDatabase::put(const PreferenceStore::Entry& entry) {
    if (readOnly_) return readOnlyFailure();
    int rc = bindText(put_, 1, entry.key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(put_, 2, kindCode(entry.kind));
    if (rc == SQLITE_OK) {
        switch (entry.kind) {
            case PreferenceStore::Entry::Kind::Int:
                rc = sqlite3_bind_int(put_, 3, entry.i);
                break;
            case PreferenceStore::Entry::Kind::Float:
                rc = std::isnan(entry.f) ? sqlite3_bind_null(put_, 3)
                                         : sqlite3_bind_double(put_, 3, static_cast<double>(entry.f));
                break;
            case PreferenceStore::Entry::Kind::String:
                rc = bindText(put_, 3, entry.s);
                break;
        }
    }
    if (rc != SQLITE_OK) {
        sqlite3_clear_bindings(put_);
        return fail();
    }
    return stepDone(put_);
}

bool SqlitePrefsDatabase::remove(std::string_view key) {
    if (readOnly_) return readOnlyFailure();
    if (bindText(remove_, 1, key) != SQLITE_OK) {
        sqlite3_clear_bindings(remove_);
        return fail();
    }
    return stepDone(remove_);
}

bool SqlitePrefsDatabase::removeAll() { return readOnly_ ? readOnlyFailure() : stepDone(removeAll_); }

bool SqlitePrefsDatabase::readOnlyFailure() {
    lastCode_ = SQLITE_READONLY;
    lastError_ = "opened read-only";
    return false;
}

bool SqlitePrefsDatabase::exec(const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    lastCode_ = sqlite3_extended_errcode(db_);
    lastError_ = msg ? msg : sqlite3_errmsg(db_);
    sqlite3_free(msg);
    return false;
}

bool SqlitePrefsDatabase::prepare(const char* sql, sqlite3_stmt** stmt) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK) return true;
    return fail();
}

// Outside a transaction each statement commits on its own, so SQLITE_DONE means on disk. A
// store shared with another process may stay locked past the busy timeout; the write is tried
// again until kBusyPatience has gone, and only then reported as failed.
bool SqlitePrefsDatabase::stepDone(sqlite3_stmt* stmt) {
    const auto deadline = std::chrono::steady_clock::now() + kBusyPatience;
    int rc;
    for (int attempt = 0;; ++attempt) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            lastCode_ = sqlite3_extended_errcode(db_);
            lastError_ = sqlite3_errmsg(db_);
        }
        sqlite3_reset(stmt);
        if (rc == SQLITE_DONE || !isBusy(lastCode_) || std::chrono::steady_clock::now() > deadline) break;
        backOff(attempt);
    }
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

bool SqlitePrefsDatabase::fail() {
    lastCode_ = sqlite3_extended_errcode(db_);
    lastError_ = sqlite3_errmsg(db_);
    return false;
}

}  // namespace engine
