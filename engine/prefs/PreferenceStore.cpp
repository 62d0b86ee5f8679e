#include "engine/prefs/PreferenceStore.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/log/Log.h"
#include "engine/prefs/backend/SqlitePrefsDatabase.h"

namespace engine {

namespace {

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
    currentStore.compare_exchange_strong(self, nullptr);
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& dir) {
    const std::filesystem::path file = std::filesystem::path(dir) / "prefs.db";
    std::string error;
    std::unique_ptr<SqlitePrefsDatabase> db;
    std::error_code ec;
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
    if (!db) {
        Log::error("Preferences: cannot open " + file.string() + " (" + error +
                   "); settings and progress are kept in memory for this run only");
        return inMemory();
    }

    for (const std::string& key : db->skipped())
        Log::warning("Preferences: " + file.string() + ": key '" + key +
                     "' holds an integer beyond 32 bits; it reads as unset");
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(std::move(db), file.string()));
    for (auto& row : rows) {
        std::string key = row.key;
        store->cache_.insert_or_assign(std::move(key), std::move(row));
    }
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(nullptr, ""));
}

PreferenceStore& PreferenceStore::current() {
    if (PreferenceStore* store = currentStore.load()) return *store;
    static const std::unique_ptr<PreferenceStore> fallback = inMemory();
    return *fallback;
}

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

void PreferenceStore::setInt(std::string_view key, int value) {
    put(Entry{std::string(key), Entry::Kind::Int, value, 0, {}});
}

void PreferenceStore::setFloat(std::string_view key, float value) {
    put(Entry{std::string(key), Entry::Kind::Float, 0, value, {}});
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    put(Entry{std::string(key), Entry::Kind::String, 0, 0, std::string(value)});
}

bool PreferenceStore::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return find(key) != nullptr;
}

void PreferenceStore::deleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end() && !writeFailed_) return;
    if (db_ && !db_->remove(key)) reportWriteFailure();
    if (it != cache_.end()) cache_.erase(it);
}

void PreferenceStore::deleteAll() {
    std::lock_guard lock(mutex_);
    if (db_ && !db_->removeAll()) reportWriteFailure();
    cache_.clear();
}

std::vector<PreferenceStore::Entry> PreferenceStore::entries() const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> out;
    out.reserve(cache_.size());
    for (const auto& [key, e] : cache_) out.push_back(e);
    return out;
}

bool PreferenceStore::persistent() const { return db_ != nullptr; }

const PreferenceStore::Entry* PreferenceStore::find(std::string_view key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
}

void PreferenceStore::put(Entry entry) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(entry.key);
    // Rewriting the value already held would only cost a disk sync. After a failed write the
    // file may be behind the cache, so from then on every write goes through.
    if (it != cache_.end() && !writeFailed_ && sameValue(it->second, entry)) return;
    if (db_ && !db_->put(entry)) reportWriteFailure();
    if (it != cache_.end()) {
        it->second = std::move(entry);
    } else {
        std::string key = entry.key;
        cache_.emplace(std::move(key), std::move(entry));
    }
}

// Reported once: a full disk would otherwise log on every write.
void PreferenceStore::reportWriteFailure() {
    if (writeFailed_) return;
    writeFailed_ = true;
    Log::error("Preferences: cannot write to " + path_ + " (" + db_->lastError() +
               "); changes may not be kept after this run");
}

}  // namespace engine
