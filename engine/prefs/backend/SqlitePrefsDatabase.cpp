#include "engine/prefs/backend/SqlitePrefsDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <thread>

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

std::unique_ptr<SqlitePrefsDatabase> SqlitePrefsDatabase::open(const std::string& path, std::string& error,
                                                               bool* damaged, bool patient) {
    // Two processes creating the same fresh file race for it (journal mode, table); the loser
    // sees "locked" and tries again instead of giving up on the player's store.
    const auto deadline =
        std::chrono::steady_clock::now() + (patient ? kBusyPatience : std::chrono::seconds(0));
    for (int attempt = 0;; ++attempt) {
        bool busy = false;
        bool bad = false;
        auto db = openOnce(path, error, busy, bad);
        if (damaged) *damaged = bad;
        if (db) db->setPatient(patient);
        if (db || !busy || std::chrono::steady_clock::now() > deadline) return db;
        backOff(attempt);
    }
}

std::unique_ptr<SqlitePrefsDatabase> SqlitePrefsDatabase::openReadOnly(const std::string& path,
                                                                       std::string& error) {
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
    static thread_local std::minstd_rand rng(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const int ms = std::min(50, 2 << std::min(attempt, 4)) + static_cast<int>(rng() % 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool SqlitePrefsDatabase::isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool SqlitePrefsDatabase::lastWasDamage() const { return isDamage(lastCode_); }

void SqlitePrefsDatabase::setPatient(bool patient) {
    patient_ = patient;
    sqlite3_busy_timeout(db_, patient ? 2000 : 0);
}

bool SqlitePrefsDatabase::isBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::unique_ptr<SqlitePrefsDatabase> SqlitePrefsDatabase::openOnce(const std::string& path,
                                                                   std::string& error, bool& busy,
                                                                   bool& damaged) {
    std::unique_ptr<SqlitePrefsDatabase> db(new SqlitePrefsDatabase());
    // The store takes its own lock, so SQLite's per-connection mutex is not needed.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db->db_, flags, nullptr) != SQLITE_OK) {
        error = db->db_ ? sqlite3_errmsg(db->db_) : "out of memory";
        busy = db->db_ && isBusy(sqlite3_extended_errcode(db->db_));
        damaged = db->db_ && isDamage(sqlite3_extended_errcode(db->db_));
        return nullptr;
    }
    sqlite3_extended_result_codes(db->db_, 1);
    // A second process on the same folder (tonvia-sim beside the game) holds the lock only for
    // one short write; waits beyond this are retried by the callers.
    sqlite3_busy_timeout(db->db_, 2000);
    // SQLite quietly falls back to reading a file it may not write (owned by another user).
    const bool readOnly = sqlite3_db_readonly(db->db_, "main") == 1;

    // WAL can be refused (some network file systems); the rollback journal with FULL sync is
    // just as durable, only slower, so that is not a reason to give up on the file.
    // The table is only created when missing: creating takes the write lock, which another
    // program may hold for a long time.
    bool ok = readOnly ||
              (db->exec("PRAGMA journal_mode=WAL") && db->exec("PRAGMA synchronous=FULL") &&
               (db->hasTable() ||
                db->exec("CREATE TABLE IF NOT EXISTS prefs ("
                         "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID")));
    // A bad overflow or index page would otherwise surface only when that row is read, or change
    // a stored value silently; the store is small, so the whole check costs little.
    ok = ok && db->quickCheck();
    if (ok && !readOnly) {
        ok = db->prepare("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", &db->put_) &&
             db->prepare(
                 "INSERT INTO prefs (key, kind, value) VALUES (?1, 0, ?2) ON CONFLICT (key) DO UPDATE "
                 "SET kind = 0, value = excluded.value WHERE prefs.kind != 0 OR "
                 "typeof(prefs.value) != 'integer' OR prefs.value < excluded.value",
                 &db->raise_) &&
             db->prepare("DELETE FROM prefs WHERE key = ?1", &db->remove_) &&
             db->prepare("DELETE FROM prefs", &db->removeAll_);
        // A table of that name with other columns is not ours to write into.
        if (!ok && (db->lastCode_ & 0xff) == SQLITE_ERROR) db->lastCode_ = SQLITE_CORRUPT;
    }
    if (ok && !db->prepare("SELECT key, kind, value FROM prefs", &db->loadAll_)) {
        ok = false;
        if ((db->lastCode_ & 0xff) == SQLITE_ERROR) db->lastCode_ = SQLITE_CORRUPT;
    }
    if (!ok) {
        error = db->lastError_;
        busy = isBusy(db->lastCode_);
        damaged = isDamage(db->lastCode_);
        return nullptr;
    }
    if (readOnly) {
        db->readOnly_ = true;
        db->lastError_ = "the file cannot be written";
    }
    return db;
}

bool SqlitePrefsDatabase::hasTable() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1,
                           &stmt, nullptr) != SQLITE_OK)
        return false;
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

bool SqlitePrefsDatabase::quickCheck() {
    sqlite3_stmt* stmt = nullptr;
    if (!prepare("PRAGMA quick_check", &stmt)) return false;
    std::string first;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        if (first.empty()) first = columnText(stmt, 0);
    if (rc != SQLITE_DONE) fail();
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return false;
    if (first == "ok") return true;
    lastCode_ = SQLITE_CORRUPT;
    lastError_ = "integrity check: " + first.substr(0, 200);
    return false;
}

std::vector<PreferenceStore::Entry> SqlitePrefsDatabase::salvage(const std::string& path) {
    std::map<std::string, PreferenceStore::Entry> found;
    sqlite3* db = nullptr;
    const std::string uri = "file:" + path + "?mode=ro";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK) {
        // A file shorter than its header says is refused outright unless the schema may be
        // "written"; on a read-only connection that only lets the pages that are there be read.
        sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
        // Keys first (a key is kept in its page, a long value may not be), then each row on its
        // own, so a row whose value sits on a lost page costs only that row.
        std::set<std::string> keys;
        for (const char* sql :
             {"SELECT key FROM prefs ORDER BY key", "SELECT key FROM prefs ORDER BY key DESC"}) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) break;
            while (sqlite3_step(stmt) == SQLITE_ROW)
                if (sqlite3_column_type(stmt, 0) == SQLITE_TEXT) keys.insert(columnText(stmt, 0));
            sqlite3_finalize(stmt);
        }
        sqlite3_stmt* row = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs WHERE key = ?1", -1, &row, nullptr) ==
            SQLITE_OK) {
            for (const std::string& key : keys) {
                PreferenceStore::Entry e;
                if (bindText(row, 1, key) == SQLITE_OK && sqlite3_step(row) == SQLITE_ROW &&
                    readRow(row, e) && sqlite3_step(row) == SQLITE_DONE)
                    found.emplace(e.key, std::move(e));
                sqlite3_reset(row);
                sqlite3_clear_bindings(row);
            }
        }
        sqlite3_finalize(row);
    }
    sqlite3_close_v2(db);
    std::vector<PreferenceStore::Entry> out;
    for (auto& [key, e] : found) out.push_back(std::move(e));
    return out;
}

SqlitePrefsDatabase::~SqlitePrefsDatabase() {
    for (sqlite3_stmt* stmt : {put_, raise_, remove_, removeAll_, loadAll_}) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

// False for a row no kind of ours can hold: an integer wider than 32 bits (cut, it would read as
// some other value, so the key reads as missing instead) or a kind from a newer build.
bool SqlitePrefsDatabase::readRow(sqlite3_stmt* stmt, PreferenceStore::Entry& e) {
    e.key = columnText(stmt, 0);
    switch (sqlite3_column_int(stmt, 1)) {
        case KindInt: {
            e.kind = PreferenceStore::Entry::Kind::Int;
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (sqlite3_column_type(stmt, 2) != SQLITE_INTEGER || v < INT32_MIN || v > INT32_MAX)
                return false;
            e.i = static_cast<int>(v);
            return true;
        }
        case KindFloat:
            e.kind = PreferenceStore::Entry::Kind::Float;
            // SQLite keeps a NaN as NULL.
            e.f = sqlite3_column_type(stmt, 2) == SQLITE_NULL
                      ? std::numeric_limits<float>::quiet_NaN()
                      : static_cast<float>(sqlite3_column_double(stmt, 2));
            return true;
        case KindString:
            e.kind = PreferenceStore::Entry::Kind::String;
            e.s = columnText(stmt, 2);
            return true;
        default:
            return false;
    }
}

bool SqlitePrefsDatabase::loadAll(std::vector<PreferenceStore::Entry>& out) {
    sqlite3_reset(loadAll_);
    skipped_.clear();
    int rc;
    while ((rc = sqlite3_step(loadAll_)) == SQLITE_ROW) {
        PreferenceStore::Entry e;
        if (readRow(loadAll_, e)) {
            out.push_back(std::move(e));
        } else if (e.kind == PreferenceStore::Entry::Kind::Int &&
                   sqlite3_column_int(loadAll_, 1) == KindInt) {
            skipped_.push_back(e.key);
        }
        // Rows of a newer build's kinds are left alone.
    }
    if (rc != SQLITE_DONE) return fail();
    sqlite3_reset(loadAll_);
    return true;
}

bool SqlitePrefsDatabase::put(const PreferenceStore::Entry& entry) {
    if (readOnly_) return readOnlyFailure();
    if (entry.atLeast && entry.kind == PreferenceStore::Entry::Kind::Int) {
        int rc = bindText(raise_, 1, entry.key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(raise_, 2, entry.i);
        if (rc != SQLITE_OK) {
            sqlite3_clear_bindings(raise_);
            return fail();
        }
        return stepDone(raise_);
    }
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

bool SqlitePrefsDatabase::putAll(const std::vector<PreferenceStore::Entry>& entries) {
    if (readOnly_) return readOnlyFailure();
    if (!exec("BEGIN IMMEDIATE")) return false;
    for (const auto& e : entries)
        if (!put(e)) return rollBackKeepingError();
    if (exec("COMMIT")) return true;
    return rollBackKeepingError();
}

// The failure that ended the batch is the one to report, not the rollback's own outcome.
bool SqlitePrefsDatabase::rollBackKeepingError() {
    const int code = lastCode_;
    const std::string why = lastError_;
    exec("ROLLBACK");
    lastCode_ = code;
    lastError_ = why;
    return false;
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
    const auto deadline =
        std::chrono::steady_clock::now() + (patient_ ? kBusyPatience : std::chrono::seconds(0));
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
