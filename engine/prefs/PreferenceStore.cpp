/*
 * Keeps every value in a memory map, cache_, and passes each change on to a SQLite file. A setter
 * updates cache_ first, then write() flushes older pending changes and tries the file; what fails
 * lands in pending_, one change per key. flushLocked() replays those later, reopening the file
 * first if it was missing or read-only. One mutex guards all of this: public methods take it, and
 * the private helpers expect it held. It is not recursive, so a helper must not call a public
 * method that locks.
 */
#include "engine/prefs/PreferenceStore.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/log/Log.h"
#include "engine/prefs/backend/SqlitePrefsDatabase.h"

namespace engine {

namespace {

std::atomic<PreferenceStore*> currentStore{nullptr};

// Compares kind and value only, not the key or atLeast; an integer 1 and a float 1 differ, so
// changing the kind counts as a change.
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
    // flush() has released the mutex by the time it returns, so it can be taken again here.
    if (!flush()) {
        std::lock_guard lock(mutex_);
        Log::error("Preferences: " + std::to_string(pending_.size() + (pendingClear_ ? 1 : 0)) +
                   " changes could not be saved to " + path_);
    }
    // Clears the global pointer only if it still names this store; one set since then stays. The
    // local copy is needed because a failed exchange overwrites its first argument.
    PreferenceStore* self = this;
    currentStore.compare_exchange_strong(self, nullptr);
}

namespace {

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The _r form fills our own struct, not a static one shared between threads.
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the file and its WAL and index beside it under one new name; "" when it cannot be moved.
std::string setAside(const std::filesystem::path& file) {
    std::string aside = file.string() + ".damaged-" + utcStamp();
    std::error_code ec;
    // Two files set aside within the same second would share a name, and rename() would replace
    // the first; the second gets "-2", the next "-3".
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = file.string() + ".damaged-" + utcStamp() + "-" + std::to_string(n);
    std::filesystem::rename(file, aside, ec);
    if (ec) return {};
    // SQLite finds these by the database's name, so they must follow it: left behind, they would
    // sit beside the fresh file created under the old name. A failure here is ignored, since the
    // main file has already moved.
    for (const char* part : {"-wal", "-shm"}) {
        std::error_code partEc;
        if (std::filesystem::exists(file.string() + part, partEc))
            std::filesystem::rename(file.string() + part, aside + part, partEc);
    }
    return aside;
}

}  // namespace

// Tries in turn a normal open, a salvage into a fresh file if the old one is damaged, a read-only
// open if it is not, and last a store without a file. Each step runs only when the ones before
// left no usable database, and `error` carries the reason on to the log and the notice.
std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& dir) {
    const std::filesystem::path file = std::filesystem::path(dir) / "prefs.db";
    std::string error;
    std::unique_ptr<SqlitePrefsDatabase> db;
    std::error_code ec;
    bool damaged = false;
    // create_directories() also returns false for a folder that already exists, so only `ec` tells
    // a failure.
    if (!dir.empty() && !std::filesystem::create_directories(dir, ec) && ec) {
        error = ec.message();
    } else {
        db = SqlitePrefsDatabase::open(file.string(), error, &damaged);
    }

    std::vector<Entry> rows;
    // Damage may show only once the rows are read. The handle is closed then, before the file is
    // salvaged and moved.
    if (db && !db->loadAll(rows)) {
        error = db->lastError();
        damaged = db->lastWasDamage();
        db.reset();
    }
    // A damaged store would refuse every later write, this run and every run after it.
    std::string salvageNotice;
    if (damaged) {
        // Salvage reads the file under its original name, so it has to run before setAside()
        // renames it.
        rows = SqlitePrefsDatabase::salvage(file.string());
        const std::string aside = setAside(file);
        if (!aside.empty()) {
            std::string freshError;
            db = SqlitePrefsDatabase::open(file.string(), freshError);
            // If the fresh file cannot take the rows, `rows` still holds them for the memory store
            // further down.
            if (db && !db->putAll(rows)) {
                freshError = db->lastError();
                db.reset();
            }
            Log::error("Preferences: " + file.string() + " was damaged (" + error + "); kept as " + aside +
                       ", " + std::to_string(rows.size()) + " saved values recovered into a fresh store");
            salvageNotice =
                "Saved progress was damaged and has been repaired: " + std::to_string(rows.size()) +
                " values recovered, the damaged file kept as " + aside;
            if (!db) error = freshError;
        }
    }
    // Saved progress the game cannot write to is still the player's progress: read it.
    std::string readOnlyWhy;
    if (!db && !damaged && std::filesystem::is_regular_file(file, ec)) {
        std::string roError;
        db = SqlitePrefsDatabase::openReadOnly(file.string(), roError);
        // Drops whatever the failed load may have left before reading again.
        rows.clear();
        if (db && !db->loadAll(rows)) db.reset();
        // Keeps the error of the read-write attempt, since that is what explains why saving fails.
        if (db) readOnlyWhy = error;
    }
    if (!db) {
        Log::error("Preferences: cannot open " + file.string() + " (" + error +
                   "); settings and progress are kept in memory and saved once it can be opened");
        std::unique_ptr<PreferenceStore> store(new PreferenceStore(nullptr, file.string()));
        // Recovered rows with no file to live in go into both maps: cache_ so they can be read,
        // pending_ so that a later successful open writes them.
        for (auto& row : rows) {
            std::string key = row.key;
            store->cache_.insert_or_assign(key, row);
            store->pending_.insert_or_assign(std::move(key), std::move(row));
        }
        store->reopen_ = true;
        store->writeFailed_ = true;
        store->notice_ = "Progress cannot be saved: " + dir + " cannot be used (" + error + ")";
        return store;
    }
    // The ordinary open can itself return a read-only database; its last error then serves as the
    // reason.
    if (db->readOnly() && readOnlyWhy.empty()) readOnlyWhy = db->lastError();
    for (const std::string& key : db->skipped())
        Log::warning("Preferences: " + file.string() + ": key '" + key +
                     "' holds an integer beyond 32 bits; it reads as unset");

    std::unique_ptr<PreferenceStore> store(new PreferenceStore(std::move(db), file.string()));
    // The frame loop writes; it never waits for another program's lock (the change stays pending).
    store->db_->setPatient(false);
    for (auto& row : rows) {
        // The key is copied out first because the row is moved into the map along with its own
        // key.
        std::string key = row.key;
        store->cache_.insert_or_assign(std::move(key), std::move(row));
    }
    store->notice_ = salvageNotice;
    if (store->db_->readOnly()) {
        // Set from the start, so writable() is false, a failing write does not log a second error,
        // and the first complete flush logs the recovery.
        store->writeFailed_ = true;
        Log::error("Preferences: " + file.string() + " can be read but not written (" + readOnlyWhy +
                   "); changes are kept and saved once it can be written");
        store->notice_ = "Progress cannot be saved: " + dir + " is not writable (" + readOnlyWhy + ")";
    }
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(nullptr, ""));
    // With this set, write() and flushLocked() succeed at once and nothing becomes pending.
    store->inMemoryByChoice_ = true;
    store->noticeGiven_ = true;
    return store;
}

PreferenceStore& PreferenceStore::current() {
    if (PreferenceStore* store = currentStore.load()) return *store;
    // Created on the first call that finds no store set, then shared by the whole process.
    static const std::unique_ptr<PreferenceStore> fallback = inMemory();
    return *fallback;
}

// Takes no ownership; the caller keeps the store alive, and its destructor withdraws the pointer.
void PreferenceStore::setCurrent(PreferenceStore* store) { currentStore.store(store); }

int PreferenceStore::getInt(std::string_view key, int def) const {
    std::lock_guard lock(mutex_);
    const Entry* e = find(key);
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
    // Filled by position: key, kind, integer, float, string. atLeast keeps its default of false,
    // which makes this a plain overwrite.
    return put(Entry{std::string(key), Entry::Kind::Int, value, 0, {}});
}

bool PreferenceStore::setFloat(std::string_view key, float value) {
    return put(Entry{std::string(key), Entry::Kind::Float, 0, value, {}});
}

bool PreferenceStore::setString(std::string_view key, std::string_view value) {
    return put(Entry{std::string(key), Entry::Kind::String, 0, 0, std::string(value)});
}

bool PreferenceStore::raiseInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    // With 50 held, raising to 40 or 50 changes nothing; the result then tells whether the held
    // value is already on disk. A key holding a float or a string does not count as a record and
    // is replaced.
    if (it != cache_.end() && it->second.kind == Entry::Kind::Int && it->second.i >= value)
        return pending_.find(key) == pending_.end() && !writeFailed_;
    Entry entry{std::string(key), Entry::Kind::Int, value, 0, {}, true};
    if (it != cache_.end()) {
        it->second = entry;
    } else {
        it = cache_.emplace(std::string(key), entry).first;
    }
    // std::map never moves its nodes, so these references stay valid even if write() reopens the
    // file and adds rows to cache_.
    return write(it->first, &it->second);
}

bool PreferenceStore::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return find(key) != nullptr;
}

bool PreferenceStore::deleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    // An absent key is finished with only if neither a change to it nor a clear is still waiting;
    // otherwise the result has to come from write().
    if (it == cache_.end() && pending_.find(key) == pending_.end() && !pendingClear_) return true;
    if (it != cache_.end()) cache_.erase(it);
    return write(std::string(key), nullptr);
}

bool PreferenceStore::deleteAll() {
    std::lock_guard lock(mutex_);
    cache_.clear();
    // Changes still waiting are dropped, not written, since the clear would wipe them anyway.
    pending_.clear();
    pendingClear_ = false;
    if (inMemoryByChoice_) return true;
    if (flushLocked(db_ != nullptr) && db_ && db_->removeAll()) return true;
    // Remembered as a flag apart from pending_, so values set after this call can queue up there
    // and are written after the clear, not erased by it.
    pendingClear_ = true;
    if (db_) reportWriteFailure(db_->lastError());
    return false;
}

bool PreferenceStore::retryPending() {
    std::lock_guard lock(mutex_);
    return flushLocked(false);
}

std::size_t PreferenceStore::pendingCount() const {
    std::lock_guard lock(mutex_);
    // A waiting clear counts as one change: three keys and a clear give 4.
    return pending_.size() + (pendingClear_ ? 1 : 0);
}

std::string PreferenceStore::takeNotice() {
    std::lock_guard lock(mutex_);
    // The flag is set only when there is text to hand out, so an early call does not use up a
    // later failure's notice.
    if (noticeGiven_ || notice_.empty()) return {};
    noticeGiven_ = true;
    return notice_;
}

bool PreferenceStore::flush() {
    std::lock_guard lock(mutex_);
    // A read-only database goes on even with nothing pending, to find out whether it can be opened
    // for writing by now.
    if (pending_.empty() && !pendingClear_ && !(db_ && db_->readOnly())) return true;
    if (db_) db_->setPatient(true);
    const bool ok = flushLocked(true);
    // Tested anew because flushLocked() may have opened or replaced db_; the one in place now must
    // not make the frame loop wait for a lock.
    if (db_) db_->setPatient(false);
    return ok;
}

bool PreferenceStore::writable() const {
    std::lock_guard lock(mutex_);
    // False for a store meant for memory too, as it has no database.
    return db_ && !db_->readOnly() && !writeFailed_;
}

std::vector<PreferenceStore::Entry> PreferenceStore::entries() const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> out;
    out.reserve(cache_.size());
    // Copies, so the caller can use the list after the lock is released.
    for (const auto& [key, e] : cache_) out.push_back(e);
    return out;
}

bool PreferenceStore::persistent() const {
    std::lock_guard lock(mutex_);  // a retry may open the file meanwhile
    return db_ != nullptr;
}

// The caller must hold mutex_ for as long as it uses the pointer, which leads straight into
// cache_.
const PreferenceStore::Entry* PreferenceStore::find(std::string_view key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
}

bool PreferenceStore::put(Entry entry) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(entry.key);
    // Rewriting the value already held would only cost a disk sync; a pending one stays pending.
    if (it != cache_.end() && sameValue(it->second, entry))
        return pending_.find(entry.key) == pending_.end() && !writeFailed_;
    // Copied because the entry is moved into the cache before write() needs the key.
    const std::string key = entry.key;
    if (it != cache_.end()) {
        it->second = std::move(entry);
    } else {
        it = cache_.emplace(key, std::move(entry)).first;
    }
    return write(key, &it->second);
}

// Needs mutex_ held and cache_ already updated. False means only that the file lags behind: reads
// see the new value at once.
bool PreferenceStore::write(const std::string& key, const Entry* entry) {
    if (inMemoryByChoice_) return true;
    // Older changes go first, so the file never holds a newer value under an older one. A store
    // with no file tries to open it at most once a second, not on every write.
    if (flushLocked(db_ != nullptr) && db_) {
        const bool ok = entry ? db_->put(*entry) : db_->remove(key);
        if (ok) return true;
        reportWriteFailure(db_->lastError());
    }
    keepPending(key, entry);
    return false;
}

void PreferenceStore::keepPending(const std::string& key, const Entry* entry) {
    if (!entry) {
        // The delete is stored, not just dropped from the map, because the file may still hold the
        // key.
        pending_.insert_or_assign(key, std::nullopt);
        return;
    }
    // A record on top of a record still only rises; a plain write replaces it.
    auto it = pending_.find(key);
    if (entry->atLeast && it != pending_.end() && it->second && it->second->kind == Entry::Kind::Int &&
        !it->second->atLeast) {
        // Keeps the waiting entry a plain write. With 50 set and then raised to 70, the file must
        // end at 70 even if it holds 100; marked atLeast, the old 100 would win.
        it->second->i = std::max(it->second->i, entry->i);
        return;
    }
    pending_.insert_or_assign(key, *entry);
}

// The store could not be opened, or only for reading: a fresh read-write open tells whether
// that has changed. Values read from a file that appeared meanwhile fill keys this run never set.
bool PreferenceStore::reopenLocked() {
    std::string error;
    bool damaged = false;
    auto rw = SqlitePrefsDatabase::open(path_, error, &damaged, false);
    if (!rw || rw->readOnly()) return false;
    if (!db_) {
        std::vector<Entry> rows;
        // A failed load returns before db_ is touched, so the next retry starts from the same
        // state.
        if (!rw->loadAll(rows)) return false;
        for (auto& row : rows) {
            // A waiting change is newer than the file's row, and a waiting clear is about to
            // remove all of them.
            if (pending_.count(row.key) || pendingClear_) continue;
            std::string key = row.key;
            cache_.try_emplace(std::move(key), std::move(row));
        }
    }
    db_ = std::move(rw);
    reopen_ = false;
    return true;
}

namespace {
double steadySeconds() {
    // The steady clock ignores changes to the system time, which could otherwise stall the
    // retries.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// Writes what is pending; true when nothing is left. `force` tries now, else at most once a second.
bool PreferenceStore::flushLocked(bool force) {
    if (inMemoryByChoice_) return true;
    // The usual case: a healthy store with nothing waiting returns without reading the clock.
    if (db_ && !writeFailed_ && pending_.empty() && !pendingClear_) return true;
    const double now = steadySeconds();
    if (!force && now < nextRetry_) return false;
    // Set before the attempt, so failures are spaced out as well: after a try at 10.0, an unforced
    // call at 10.4 returns false and one at 11.0 tries again.
    nextRetry_ = now + 1.0;
    if ((!db_ || db_->readOnly()) && !reopenLocked()) return false;
    // The clear goes first, since the changes in pending_ were made after it.
    if (pendingClear_) {
        if (!db_->removeAll()) return false;
        pendingClear_ = false;
    }
    for (auto it = pending_.begin(); it != pending_.end();) {
        const bool ok = it->second ? db_->put(*it->second) : db_->remove(it->first);
        if (!ok) return false;
        // Each change is dropped as soon as the file has it, so a failure halfway leaves just the
        // rest for the next try. Key order is fine here, as there is one change per key.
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
    // An earlier notice, such as the one about a repaired file, is kept.
    if (notice_.empty()) {
        const std::string dir = std::filesystem::path(path_).parent_path().string();
        notice_ = "Progress cannot be saved: " + dir + " cannot be written (" + why + ")";
    }
}

}  // namespace engine
