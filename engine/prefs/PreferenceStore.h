#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SqlitePrefsDatabase;

// The player's saved values: one value per key, each a 32-bit integer, a 32-bit float or a string.
// A store opened on a folder keeps them in `prefs.db` there, and every write is on disk when the
// call returns: the game never "saves", so a crash or a killed process must not lose anything.
// Reads come from a copy kept in memory. All calls are safe from any thread.
//
// A store that cannot be written (a read-only folder or file, a full disk, another process
// holding the lock past every retry) still reads what is on disk, keeps the changes it could not
// write as pending, says so once (notice()), and writes them as soon as a later try succeeds.
// A write reports whether it reached the disk; one that did not is never counted as done.
class PreferenceStore {
public:
    struct Entry {
        enum class Kind { Int, Float, String };

        std::string key;
        Kind kind = Kind::Int;
        int i = 0;
        float f = 0;
        std::string s;
        // Written as the larger of this and the stored integer (a record).
        bool atLeast = false;
    };

    // Creates `dir` and `dir/prefs.db` as needed. A file that can be read but not written is opened
    // read-only. A store that cannot be opened at all is reported with one error naming the file,
    // and the returned store keeps its values in memory, trying to open it again with each retry.
    // A damaged file is set aside as `prefs.db.damaged-<time>` (with its WAL and index), and a
    // fresh file starts with every row that could still be read from it.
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

    // A write replaces both the value and the kind held under the key, in memory at once. True once
    // it is on disk (or the store is meant to live in memory); false leaves it pending.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    // A record: stores `value` only when it is above the integer held, in memory and in the file,
    // the file's comparison made inside the write.
    bool raiseInt(std::string_view key, int value);

    bool hasKey(std::string_view key) const;
    bool deleteKey(std::string_view key);
    bool deleteAll();

    // Tries the pending changes again (at most once a second); the frame loop calls it. True when
    // nothing is pending afterwards.
    bool retryPending();
    std::size_t pendingCount() const;
    // Writes everything pending now, waiting a little for another program's lock; for the way out
    // (every quit path, and the destructor). True when nothing is left unsaved.
    bool flush();
    // Why progress is not being saved, naming the folder, once per store: "" afterwards and
    // while all is well. For the player's screen.
    std::string takeNotice();

    // Every entry, sorted by key (byte order).
    std::vector<Entry> entries() const;

    // False for a store in memory, including one whose file could not be opened.
    bool persistent() const;
    // False while writes cannot reach the file (opened read-only, or the last write failed).
    bool writable() const;
    // The database file (also while it cannot be opened), or "" for a store meant for memory.
    const std::string& path() const { return path_; }

private:
    PreferenceStore(std::unique_ptr<SqlitePrefsDatabase> db, std::string path);

    const Entry* find(std::string_view key) const;
    bool put(Entry entry);
    // A change for the file: null entry deletes `key`.
    bool write(const std::string& key, const Entry* entry);
    bool flushLocked(bool force);
    void reportWriteFailure(const std::string& why);
    bool reopenLocked();
    void keepPending(const std::string& key, const Entry* entry);

    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> cache_;
    std::unique_ptr<SqlitePrefsDatabase> db_;
    std::string path_;
    bool inMemoryByChoice_ = false;
    bool writeFailed_ = false;
    // The file could not be opened at all; each retry tries again.
    bool reopen_ = false;
    // Changes the file has not taken yet, by key (nullopt: delete), after an optional clear.
    std::map<std::string, std::optional<Entry>, std::less<>> pending_;
    bool pendingClear_ = false;
    double nextRetry_ = 0;  // steady seconds
    std::string notice_;
    bool noticeGiven_ = false;
};

}  // namespace engine
