/*
 * Exercises the preference store through its public calls, from typed reads and writes to fallback
 * and survival across processes. Parameterised tests write through the fixture's store and pass
 * their expectations as a function, so the same checks can be run on the live object and on one
 * rebuilt from disk. The plain tests open their own stores because they need a special folder, a
 * child process, two stores on one file or the process-wide current store.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;
using Kind = PreferenceStore::Entry::Kind;

// Owns a fresh folder for the length of a test and removes it with its contents. If it could not
// be made, the path stays empty, which the fixture's SetUp checks for.
class TempDir {
public:
    TempDir() {
        std::string pattern = testing::TempDir() + "prefs-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every test that writes runs against a store in memory and against a file, and for the file
// checks again after reopening it, so the database and the cache agree.
class StoreTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        store_ = GetParam() ? PreferenceStore::open(dir_.path()) : PreferenceStore::inMemory();
        // open falls back to memory when the file is unusable, so without this check the File runs
        // could pass without touching a file. A fatal failure here makes gtest skip the test body.
        ASSERT_EQ(store_->persistent(), GetParam());
    }

    // Runs `check` on the live store and, for a file, on a fresh store over the same file.
    void checkBothWays(const std::function<void(const PreferenceStore&)>& check) {
        {
            SCOPED_TRACE("live store");
            check(*store_);
        }
        if (!GetParam()) return;
        // The old store must be gone before the new one opens, so that the second round reads what
        // the file holds and not beside a live writer. The new one stays in store_, so a test can
        // go on writing to it.
        store_.reset();
        store_ = PreferenceStore::open(dir_.path());
        SCOPED_TRACE("reopened store");
        check(*store_);
    }

    // Declared before store_ and so destroyed after it: the store closes before its folder is
    // removed.
    TempDir dir_;
    std::unique_ptr<PreferenceStore> store_;
};

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, StoreTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST_P(StoreTest, ValueReadsBackOnlyAsItsOwnKind) {
    struct Case {
        const char* name;
        std::function<void(PreferenceStore&)> write;
        // What each reader must return for "k" after write; a reader of another kind must give its
        // default.
        int asInt;
        float asFloat;
        std::string asString;
    };
    // None of these defaults is written by a case, so a default that comes back cannot pass for a
    // stored value.
    const int di = -1;
    const float df = -1.5f;
    const std::string ds = "def";
    const Case cases[] = {
        {"int", [](auto& s) { s.setInt("k", 42); }, 42, df, ds},
        {"int min", [](auto& s) { s.setInt("k", std::numeric_limits<int>::min()); },
         std::numeric_limits<int>::min(), df, ds},
        {"int max", [](auto& s) { s.setInt("k", std::numeric_limits<int>::max()); },
         std::numeric_limits<int>::max(), df, ds},
        {"zero int is a value, not absence", [](auto& s) { s.setInt("k", 0); }, 0, df, ds},
        {"float", [](auto& s) { s.setFloat("k", 0.25f); }, di, 0.25f, ds},
        {"digits in a string are not an int", [](auto& s) { s.setString("k", "7"); }, di, df, "7"},
        {"empty string is a value", [](auto& s) { s.setString("k", ""); }, di, df, ""},
        {"missing key", [](auto&) {}, di, df, ds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store_->deleteAll();
        c.write(*store_);
        checkBothWays([&](const PreferenceStore& s) {
            EXPECT_EQ(s.getInt("k", di), c.asInt);
            EXPECT_EQ(s.getFloat("k", df), c.asFloat);
            EXPECT_EQ(s.getString("k", ds), c.asString);
            EXPECT_EQ(s.getInt("other", di), di);
        });
    }
}

TEST_P(StoreTest, DefaultsOfTheOneArgumentReads) {
    EXPECT_EQ(store_->getInt("none"), 0);
    EXPECT_EQ(store_->getFloat("none"), 0.0f);
    EXPECT_EQ(store_->getString("none"), "");
}

TEST_P(StoreTest, ReadsNeverWrite) {
    store_->getInt("a", 5);
    store_->getFloat("b", 5);
    store_->getString("c", "5");
    store_->hasKey("d");
    checkBothWays([](const PreferenceStore& s) {
        EXPECT_TRUE(s.entries().empty());
        EXPECT_FALSE(s.hasKey("a"));
    });
}

TEST_P(StoreTest, WriteReplacesTheKind) {
    store_->setInt("k", 3);
    store_->setFloat("k", 3.5f);
    store_->setString("k", "three");
    checkBothWays([](const PreferenceStore& s) {
        EXPECT_EQ(s.getInt("k", -1), -1);
        EXPECT_EQ(s.getFloat("k", -1), -1);
        EXPECT_EQ(s.getString("k"), "three");
        ASSERT_EQ(s.entries().size(), 1u);
        EXPECT_EQ(s.entries()[0].kind, Kind::String);
    });
    // In the file run this store was just reopened, so the int replaces a string that was loaded
    // from disk, not one written through the same object.
    store_->setInt("k", 9);
    checkBothWays([](const PreferenceStore& s) {
        EXPECT_EQ(s.getInt("k"), 9);
        EXPECT_EQ(s.getString("k", "def"), "def");
    });
}

TEST_P(StoreTest, FloatsKeepTheirExactBits) {
    const float values[] = {0.1f,
                            -0.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (std::size_t n = 0; n < std::size(values); ++n) store_->setFloat("f" + std::to_string(n), values[n]);
    // NaN is kept out of the array: only its being a NaN is required, not its exact bits.
    store_->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    checkBothWays([&](const PreferenceStore& s) {
        // Compared as bits because -0.0f == 0.0f holds, so a lost sign would pass an ordinary
        // comparison.
        for (std::size_t n = 0; n < std::size(values); ++n)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(s.getFloat("f" + std::to_string(n))),
                      std::bit_cast<std::uint32_t>(values[n]))
                << "value " << values[n];
        EXPECT_TRUE(std::isnan(s.getFloat("nan", 1)));
    });
}

TEST_P(StoreTest, KeysAndStringsAreStoredByteForByte) {
    // The length is given because a plain literal would end at the zero byte and leave just "a".
    const std::string nul("a\0b", 3);
    const std::string big(100'000, 'x');
    // The quote and ?1 could change the statement if keys were pasted into SQL, and Key and key
    // would become one under a comparison that ignores case.
    const std::pair<std::string, std::string> pairs[] = {
        {"", "empty key"},
        {"'; DROP TABLE prefs; --", "quote"},
        {"?1", "placeholder"},
        {"clé ✓", "ünïcödé"},
        {"nul" + nul, "value" + nul},
        {"big", big},
        {"Key", "upper"},
        {"key", "lower"},
    };
    for (const auto& [k, v] : pairs) store_->setString(k, v);
    checkBothWays([&](const PreferenceStore& s) {
        for (const auto& [k, v] : pairs) EXPECT_EQ(s.getString(k, "missing"), v) << "key " << k;
        EXPECT_FALSE(s.hasKey("nul"));
        EXPECT_EQ(s.entries().size(), std::size(pairs));
    });
}

TEST_P(StoreTest, EntriesAreSortedByKeyWithTheirKinds) {
    // Written out of order, so insertion order cannot pass. Keys compare as text: "10" comes
    // before "9" because '1' is less than '9', and digits come before letters.
    store_->setString("b", "x");
    store_->setFloat("a", 1.5f);
    store_->setInt("9", 9);
    store_->setInt("10", 10);
    checkBothWays([](const PreferenceStore& s) {
        auto e = s.entries();
        ASSERT_EQ(e.size(), 4u);
        EXPECT_EQ(e[0].key, "10");
        EXPECT_EQ(e[0].kind, Kind::Int);
        EXPECT_EQ(e[0].i, 10);
        EXPECT_EQ(e[1].key, "9");
        EXPECT_EQ(e[2].key, "a");
        EXPECT_EQ(e[2].kind, Kind::Float);
        EXPECT_EQ(e[2].f, 1.5f);
        EXPECT_EQ(e[3].key, "b");
        EXPECT_EQ(e[3].kind, Kind::String);
        EXPECT_EQ(e[3].s, "x");
    });
}

TEST_P(StoreTest, DeleteKeyAndDeleteAll) {
    store_->setInt("a", 1);
    store_->setFloat("b", 2);
    store_->setString("c", "3");
    store_->deleteKey("b");
    store_->deleteKey("never there");
    checkBothWays([](const PreferenceStore& s) {
        EXPECT_TRUE(s.hasKey("a"));
        EXPECT_FALSE(s.hasKey("b"));
        EXPECT_EQ(s.getFloat("b", 7), 7);
        EXPECT_EQ(s.entries().size(), 2u);
    });
    store_->deleteAll();
    store_->setInt("after", 1);
    checkBothWays([](const PreferenceStore& s) {
        ASSERT_EQ(s.entries().size(), 1u);
        EXPECT_EQ(s.entries()[0].key, "after");
    });
}

TEST(PreferenceStore, OpenCreatesMissingFolders) {
    TempDir dir;
    const std::string nested = dir.path() + "/a/b/tonvia";
    auto store = PreferenceStore::open(nested);
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->path(), nested + "/prefs.db");
    EXPECT_TRUE(std::filesystem::is_regular_file(nested + "/prefs.db"));
}

TEST(PreferenceStore, UnopenableFileIsReportedOnceAndRunsOnMemory) {
    struct Case {
        const char* name;
        // Prepares the folder and returns the folder to open.
        std::function<std::string(const std::string& root)> prepare;
    };
    // Nothing can be created below a plain file, and a folder named prefs.db takes the name the
    // database needs.
    const Case cases[] = {
        {"folder path is a file",
         [](const std::string& root) {
             std::ofstream(root + "/plain") << "x";
             return root + "/plain";
         }},
        {"prefs.db is a folder",
         [](const std::string& root) {
             std::filesystem::create_directory(root + "/prefs.db");
             return root;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = c.prepare(dir.path());
        const std::string file = folder + "/prefs.db";
        const std::string before = std::filesystem::is_regular_file(file) ? readFile(file) : "";

        // Capture starts after the folder is prepared, so the single line expected is the one from
        // open.
        LogCapture log;
        auto store = PreferenceStore::open(folder);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].msg.find(file), std::string::npos) << log.lines()[0].msg;
        EXPECT_FALSE(store->persistent());
        EXPECT_EQ(store->path(), file);  // tried again later

        store->setInt("cubes", 14);
        store->setString("CUR_LVL", "GDNHARD");
        store->deleteKey("cubes");
        EXPECT_EQ(store->getString("CUR_LVL"), "GDNHARD");
        EXPECT_FALSE(store->hasKey("cubes"));
        EXPECT_EQ(log.lines().size(), 1u);
        // Whatever is there may be the player's save from another build: never overwrite it.
        if (!before.empty()) {
            EXPECT_EQ(readFile(file), before);
        }
    }
}

TEST(PreferenceStore, EveryWriteSurvivesTheProcessBeingKilled) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        // Child: no gtest here, only writes and then an abrupt death with no cleanup at all.
        auto store = PreferenceStore::open(dir.path());
        // _exit skips the exit handlers and static destructors copied from the parent. The code 2
        // tells it that the child had no file to write to.
        if (!store->persistent()) _exit(2);
        for (int n = 0; n < 40; ++n) store->setInt("int" + std::to_string(n), n * 7);
        store->setFloat("1", 0.125f);
        store->setString("CubeTimer", "638400000000000000");
        store->setInt("replaced", 1);
        store->setString("replaced", "now a string");
        store->setInt("gone", 1);
        store->deleteKey("gone");
        // SIGKILL cannot be caught, so the store's destructor never runs and nothing can be
        // flushed late: what the parent finds must have left the process during the calls above.
        kill(getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // An exit code means the kill was not reached or did not work: 2 for no file, 3 for running
    // past the kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    auto store = PreferenceStore::open(dir.path());
    ASSERT_TRUE(store->persistent());
    for (int n = 0; n < 40; ++n) EXPECT_EQ(store->getInt("int" + std::to_string(n), -1), n * 7) << n;
    EXPECT_EQ(store->getFloat("1"), 0.125f);
    EXPECT_EQ(store->getString("CubeTimer"), "638400000000000000");
    EXPECT_EQ(store->getString("replaced"), "now a string");
    EXPECT_EQ(store->getInt("replaced", -1), -1);
    EXPECT_FALSE(store->hasKey("gone"));
    // The 40 numbered ints plus "1", CubeTimer and replaced make 43; a row left for gone, or a
    // second one for replaced, would raise it.
    EXPECT_EQ(store->entries().size(), 43u);
}

TEST(PreferenceStore, CurrentFallsBackToOneProcessWideMemoryStore) {
    PreferenceStore& fallback = PreferenceStore::current();
    EXPECT_FALSE(fallback.persistent());
    EXPECT_EQ(&PreferenceStore::current(), &fallback);

    {
        auto mine = PreferenceStore::inMemory();
        // setCurrent gets a bare pointer and mine keeps ownership, so the store's lifetime is
        // still that of this block.
        PreferenceStore::setCurrent(mine.get());
        EXPECT_EQ(&PreferenceStore::current(), mine.get());
        PreferenceStore::setCurrent(nullptr);
        EXPECT_EQ(&PreferenceStore::current(), &fallback);

        // Made current again so that leaving the block destroys the store while it is the current
        // one.
        PreferenceStore::setCurrent(mine.get());
    }
    // A destroyed store never stays current.
    EXPECT_EQ(&PreferenceStore::current(), &fallback);
}

}  // namespace

// A copy that read an older record cannot lower it: the comparison is made in the file.
TEST(PreferenceStore, ARecordWrittenFromAStaleCopyNeverLowersTheStoredOne) {
    TempDir dir;
    // Both are open before anything is written, so stale has not seen the 100 that other is about
    // to store.
    auto stale = PreferenceStore::open(dir.path());
    auto other = PreferenceStore::open(dir.path());
    ASSERT_TRUE(other->raiseInt("PRCTBEGEASY", 100));
    // True although 47 is below the stored 100: the result does not say that the number went up.
    EXPECT_TRUE(stale->raiseInt("PRCTBEGEASY", 47));
    EXPECT_TRUE(stale->raiseInt("gem1", 3));
    // stale is closed last, so anything it still wrote on closing would land after other's 100 and
    // show up below.
    other.reset();
    stale.reset();
    auto store = PreferenceStore::open(dir.path());
    EXPECT_EQ(store->getInt("PRCTBEGEASY"), 100);
    EXPECT_EQ(store->getInt("gem1"), 3);
}
