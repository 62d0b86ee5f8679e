/*
 * Keeps preferences in a memory cache that answers every read, and writes each change through to
 * an SQLite file. A change that cannot be written stays in the cache and is queued in pending_, or
 * as pendingClear_ for a full wipe, until flushLocked gets it to disk. Later writes try that flush
 * first, and retryPending lets the caller drive it. One mutex guards the cache and the queue, and
 * the private helpers that touch them expect it to be held already.
 */
#include "engine/prefs/PreferenceStore.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/log/Log.h"
#include "engine/prefs/backend/SqlitePrefsDatabase.h"

namespace engine {

namespace {

// Not owning: whoever sets a store here keeps it alive while others may use it.
std::atomic<PreferenceStore*> currentStore{nullptr};

bool sameValue(const PreferenceStore::Entry& a, const PreferenceStore::Entry& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case PreferenceStore::Entry::Kind::Int:
            return a.i == b.i;
        // Bitwise, so that 0 and -0 (and NaNs) are told apart like any other change.
        case PreferenceStore::Entry::Kind::Float:
            return std::bit_cast<std::uint32_t>(a.f) == std::bit_cast<std::uint32_t>(b.f);
        case PreferenceStore::Entry::Kind::String:
            return a.s == b.s;
    }
    return false;
}

}  // namespace

PreferenceStore::PreferenceStore(std::unique_ptr<SqlitePrefsDatabase> db, std::string path)
    : db_(std::move(db)), path_(std::move(path)) {}

PreferenceStore::~PreferenceStore() {
    PreferenceStore* self = this;
    // Clears the pointer only if it still names this store, so destroying one store never unsets
    // another.
    currentStore.compare_exchange_strong(self, nullptr);
}

// Never returns null. It tries read-write, then read-only if the file exists, then falls back to
// memory, and the caller learns of trouble through takeNotice and writable.
std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& dir) {
    const std::filesystem::path file = std::filesystem::path(dir) / "prefs.db";
    std::string error;
    std::unique_ptr<SqlitePrefsDatabase> db;
    std::error_code ec;
    // create_directories also returns false when the folder already exists, so ec decides whether
    // it failed.
    if (!dir.empty() && !std::filesystem::create_directories(dir, ec) && ec) {
        error = ec.message();
    } else {
        db = SqlitePrefsDatabase::open(file.string(), error);
    }

    std::vector<Entry> rows;
    if (db && !db->loadAll(rows)) {
        error = db->lastError();
        db.reset();
    }
    // Saved progress the game cannot write to is still the player's progress: read it.
    std::string readOnlyWhy;
    if (!db && std::filesystem::is_regular_file(file, ec)) {
        std::string roError;
        db = SqlitePrefsDatabase::openReadOnly(file.string(), roError);
        // A load that failed partway may have left rows behind.
        rows.clear();
        if (db && !db->loadAll(rows)) db.reset();
        if (db) readOnlyWhy = error;
    }
    if (!db) {
        Log::error("Preferences: cannot open " + file.string() + " (" + error +
                   "); settings and progress are kept in memory for this run only");
        auto store = inMemory();
        // Unlike a store that was asked for with inMemory, this one reports its changes as unsaved
        // and has a notice to give.
        store->inMemoryByChoice_ = false;
        store->noticeGiven_ = false;
        store->notice_ = "Progress cannot be saved: " + dir + " cannot be used (" + error + ")";
        return store;
    }
    for (const std::string& key : db->skipped())
        Log::warning("Preferences: " + file.string() + ": key '" + key +
                     "' holds an integer beyond 32 bits; it reads as unset");

    std::unique_ptr<PreferenceStore> store(new PreferenceStore(std::move(db), file.string()));
    for (auto& row : rows) {
        // The key is copied so that the moved entry keeps its own, which entries() hands out.
        std::string key = row.key;
        store->cache_.insert_or_assign(std::move(key), std::move(row));
    }
    if (store->db_->readOnly()) {
        // Starting in the failed state keeps flushLocked from returning early with an empty queue,
        // so the first write or retry tests whether the file can be opened read-write.
        store->writeFailed_ = true;
        Log::error("Preferences: " + file.string() + " can be read but not written (" + readOnlyWhy +
                   "); changes are kept and saved once it can be written");
        store->notice_ = "Progress cannot be saved: " + dir + " is not writable (" + readOnlyWhy + ")";
    }
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(nullptr, ""));
    store->inMemoryByChoice_ = true;
    store->noticeGiven_ = true;
    return store;
}

// The fallback is created on first use and shared by all callers; values set in it do not carry
// over to a store made current later.
PreferenceStore& PreferenceStore::current() {
    if (PreferenceStore* store = currentStore.load()) return *store;
    static const std::unique_ptr<PreferenceStore> fallback = inMemory();
    return *fallback;
}

void PreferenceStore::setCurrent(PreferenceStore* store) { currentStore.store(store); }

int PreferenceStore::getInt(std::string_view key, int def) const {
    std::lock_guard lock(mutex_);
    const Entry* e = find(key);
    // Kinds are not converted: a key saved as the float 2.0 gives def here.
    return e && e->kind == Entry::Kind::Int ? e->i : def;
}

float PreferenceStore::getFloat(std::string_view key, float def) const {
    std::lock_guard lock(mutex_);
    const Entry* e = find(key);
    return e && e->kind == Entry::Kind::Float ? e->f : def;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view def) const {
    std::lock_guard lock(mutex_);
    const Entry* e = find(key);
    return e && e->kind == Entry::Kind::String ? e->s : std::string(def);
}

bool PreferenceStore::setInt(std::string_view key, int value) {
    return put(Entry{std::string(key), Entry::Kind::Int, value, 0, {}});
}

bool PreferenceStore::setFloat(std::string_view key, float value) {
    return put(Entry{std::string(key), Entry::Kind::Float, 0, value, {}});
}

bool PreferenceStore::setString(std::string_view key, std::string_view value) {
    return put(Entry{std::string(key), Entry::Kind::String, 0, 0, std::string(value)});
}

bool PreferenceStore::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return find(key) != nullptr;
}

bool PreferenceStore::deleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    // With nothing cached, queued or waiting to be wiped, there is nothing to delete and the disk
    // is left alone. A key whose deletion is still queued goes on to write, which tries again.
    if (it == cache_.end() && pending_.find(key) == pending_.end() && !pendingClear_) return true;
    if (it != cache_.end()) cache_.erase(it);
    return write(std::string(key), nullptr);
}

bool PreferenceStore::deleteAll() {
    std::lock_guard lock(mutex_);
    cache_.clear();
    // The wipe makes queued changes pointless, so they are dropped before the flush instead of
    // being written first.
    pending_.clear();
    pendingClear_ = false;
    if (!db_) return inMemoryByChoice_;
    if (flushLocked(true) && db_->removeAll()) return true;
    // Changes made after this point queue up behind the wipe, so they survive when it finally
    // runs.
    pendingClear_ = true;
    reportWriteFailure(db_->lastError());
    return false;
}

bool PreferenceStore::retryPending() {
    std::lock_guard lock(mutex_);
    return flushLocked(false);
}

std::size_t PreferenceStore::pendingCount() const {
    std::lock_guard lock(mutex_);
    // A waiting wipe counts as one change: three queued keys and a wipe give 4.
    return pending_.size() + (pendingClear_ ? 1 : 0);
}

std::string PreferenceStore::takeNotice() {
    std::lock_guard lock(mutex_);
    if (noticeGiven_ || notice_.empty()) return {};
    // Set for good, so the notice is handed out at most once per store, even if writing recovers
    // and fails again.
    noticeGiven_ = true;
    return notice_;
}

bool PreferenceStore::writable() const {
    std::lock_guard lock(mutex_);
    return db_ && !db_->readOnly() && !writeFailed_;
}

std::vector<PreferenceStore::Entry> PreferenceStore::entries() const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> out;
    out.reserve(cache_.size());
    for (const auto& [key, e] : cache_) out.push_back(e);
    return out;
}

bool PreferenceStore::persistent() const { return db_ != nullptr; }

// The caller must hold mutex_, and the pointer is good only while it does, since a later change
// may erase or overwrite the entry.
const PreferenceStore::Entry* PreferenceStore::find(std::string_view key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
}

bool PreferenceStore::put(Entry entry) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(entry.key);
    // Rewriting the value already held would only cost a disk sync; a pending one stays pending.
    if (it != cache_.end() && sameValue(it->second, entry)) return pending_.find(entry.key) == pending_.end() && !writeFailed_;
    // Copied first, because the move below empties entry.
    const std::string key = entry.key;
    if (it != cache_.end()) {
        it->second = std::move(entry);
    } else {
        it = cache_.emplace(key, std::move(entry)).first;
    }
    // The cache already holds the new value, so readers see it even when this returns false.
    return write(key, &it->second);
}

// A null entry means delete the key. True means the change is on disk, or that the store was meant
// to live in memory.
bool PreferenceStore::write(const std::string& key, const Entry* entry) {
    if (!db_) return inMemoryByChoice_;
    // Older changes go first, so the file never holds a newer value under an older one.
    if (flushLocked(true)) {
        const bool ok = entry ? db_->put(*entry) : db_->remove(key);
        if (ok) return true;
        reportWriteFailure(db_->lastError());
    }
    // One slot per key, so the latest change wins: if 3 and then 5 fail to save, only 5 is queued.
    // An empty optional stands for a deletion.
    if (entry) pending_.insert_or_assign(key, *entry);
    else pending_.insert_or_assign(key, std::nullopt);
    return false;
}

namespace {
// A steady clock keeps changes to the system time from stretching or skipping the retry delay.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// Writes what is pending; true when nothing is left. `force` tries now, else at most once a second.
bool PreferenceStore::flushLocked(bool force) {
    if (!db_) return true;
    // writeFailed_ counts even with an empty queue, so that recovery is noticed and logged.
    if (!writeFailed_ && pending_.empty() && !pendingClear_) return true;
    const double now = steadySeconds();
    if (!force && now < nextRetry_) return false;
    // Forced attempts move the deadline too: after a try at 10.5, unforced calls return false
    // until 11.5.
    nextRetry_ = now + 1.0;
    if (db_->readOnly()) {
        // The folder or the file may have become writable: a fresh read-write open tells.
        std::string error;
        auto rw = SqlitePrefsDatabase::open(path_, error);
        if (!rw) return false;
        // Swapped only once the new open succeeded. The cache is not reloaded, so it keeps changes
        // the file has not received yet.
        db_ = std::move(rw);
    }
    // The wipe must precede the queued changes, which were made after it; the other order would
    // erase them.
    if (pendingClear_) {
        if (!db_->removeAll()) return false;
        pendingClear_ = false;
    }
    for (auto it = pending_.begin(); it != pending_.end();) {
        const bool ok = it->second ? db_->put(*it->second) : db_->remove(it->first);
        if (!ok) return false;
        // Each change leaves the queue only once written: if the second of three fails, two remain
        // for the next try.
        it = pending_.erase(it);
    }
    if (writeFailed_) {
        writeFailed_ = false;
        Log::info("Preferences: " + path_ + " can be written again; every pending change is saved");
    }
    return true;
}

// Logged once until the store recovers: a full disk would otherwise log on every write.
void PreferenceStore::reportWriteFailure(const std::string& why) {
    if (writeFailed_) return;
    writeFailed_ = true;
    Log::error("Preferences: cannot write to " + path_ + " (" + why +
               "); changes are kept and saved once it can be written");
    // An earlier notice is kept, so the player is told the first reason.
    if (notice_.empty()) {
        const std::string dir = std::filesystem::path(path_).parent_path().string();
        notice_ = "Progress cannot be saved: " + dir + " cannot be written (" + why + ")";
    }
}

}  // namespace engine
