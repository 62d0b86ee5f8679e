#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SqlitePrefsDatabase;

// The player's saved values: one value per key, each a 32-bit integer, a 32-bit float or a string.
// A store opened on a folder keeps them in `prefs.db` there, and every write is on disk when the
// call returns: the game never "saves", so a crash or a killed process must not lose anything.
// Reads come from a copy kept in memory. All calls are safe from any thread.
class PreferenceStore {
public:
    struct Entry {
        enum class Kind { Int, Float, String };

        std::string key;
        Kind kind = Kind::Int;
        int i = 0;
        float f = 0;
        std::string s;
    };

    // Creates `dir` and `dir/prefs.db` as needed. A store that cannot be opened is reported with one
    // error naming the file, and the returned store keeps its values in memory for this run.
    static std::unique_ptr<PreferenceStore> open(const std::string& dir);
    static std::unique_ptr<PreferenceStore> inMemory();

    // The store the game reads and writes. Without one set, or once the store set is destroyed,
    // a process-wide in-memory store.
    static PreferenceStore& current();
    static void setCurrent(PreferenceStore* store);

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A missing key, or a key holding another kind, reads as `def`. Reads never write.
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0) const;
    std::string getString(std::string_view key, std::string_view def = "") const;

    // A write replaces both the value and the kind held under the key.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Every entry, sorted by key (byte order).
    std::vector<Entry> entries() const;

    // False for a store in memory, including one whose file could not be opened.
    bool persistent() const;
    // The database file, or "" in memory.
    const std::string& path() const { return path_; }

private:
    PreferenceStore(std::unique_ptr<SqlitePrefsDatabase> db, std::string path);

    const Entry* find(std::string_view key) const;
    void put(Entry entry);
    void reportWriteFailure();

    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> cache_;
    std::unique_ptr<SqlitePrefsDatabase> db_;
    std::string path_;
    bool writeFailed_ = false;
};

}  // namespace engine
