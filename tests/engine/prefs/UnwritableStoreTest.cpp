// A store the game can read but not write: progress stays visible, the player is told once,
// and what could not be written reaches the file once it can be.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/TempPath.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

// Permissions do not stop root, so the part that must be refused runs as "nobody".
void dropToNobody() {
    // The group is dropped first, because after setuid the process would no longer be allowed to
    // change it. Exit code 90 lies apart from the numbered checks, and a process that is not root
    // carries on as it is.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(90);
}

void setMode(const fs::path& p, fs::perms perms) {
    std::error_code ec;
    fs::permissions(p, perms, ec);
}

// Carries one-byte signals between parent and child. It has to be built before the fork so that
// both processes hold the same pipe.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fd), 0); }
    ~Pipe() {
        ::close(fd[0]);
        ::close(fd[1]);
    }
    void send() { EXPECT_EQ(::write(fd[1], "x", 1), 1); }
    // Blocks until a byte arrives; false means that the read ended without one.
    bool wait() {
        char c;
        return ::read(fd[0], &c, 1) == 1;
    }
};

// Runs `child` in a forked process and `meanwhile` here; the child's exit code (a failed
// check exits with its number).
int inChild(const std::function<int()>& child, const std::function<void()>& meanwhile) {
    const pid_t pid = ::fork();
    // _exit leaves without running the parent's copied cleanup or gtest's reporting, so the exit
    // code is the child's only result.
    if (pid == 0) _exit(child());
    meanwhile();
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 100 stands for a child that did not exit by itself, for example one ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

const fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// A folder needs the execute bits to be entered; with read permission alone the file inside could
// not be opened.
const fs::perms kReadOnlyDir =
    kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

TEST(UnwritableStore, AReadOnlyFolderKeepsProgressTellsOnceAndFlushesWhenWritable) {
    const fs::path dir = tempPath("ro_store");
    fs::remove_all(dir);
    {
        auto store = PreferenceStore::open(dir.string());
        ASSERT_TRUE(store->persistent());
        store->setInt("STRSGDNHARD", 3);
        store->setString("CUR_LVL", "GDNHARD");
    }
    // The first store has closed by now and left no separate log beside the file, so prefs.db
    // alone holds the data that the child has to read.
    ASSERT_FALSE(fs::exists(dir / "prefs.db-wal"));
    setMode(dir, kReadOnlyDir);
    setMode(dir / "prefs.db", kReadOnly);

    Pipe toParent, toChild;
    const int rc = inChild(
        [&]() -> int {
            // Comes before open because permissions are checked when a file is opened; a store
            // opened as root would keep its write access.
            dropToNobody();
            engine::LogCapture log;
            auto store = PreferenceStore::open(dir.string());
            if (!store->persistent()) return 1;
            if (store->getInt("STRSGDNHARD", -1) != 3 || store->getString("CUR_LVL") != "GDNHARD") return 2;
            // The store is persistent but not writable: it shows what is in the file, unlike the
            // memory fallback, which would show nothing.
            if (store->writable()) return 3;
            const std::string notice = store->takeNotice();
            if (notice.find(dir.string()) == std::string::npos) return 4;
            if (!store->takeNotice().empty()) return 5;     // once
            if (store->setInt("STRSGDNHARD", 3)) return 6;  // unchanged, still not on disk
            if (store->setInt("PRCTGDNHARD", 87)) return 7;
            // Two writes were refused but one is pending: setting STRSGDNHARD to the 3 it already
            // held queued nothing. The new 87 is readable at once, although it is not on disk.
            if (store->getInt("PRCTGDNHARD") != 87 || store->pendingCount() != 1) return 8;
            if (!store->takeNotice().empty()) return 9;
            // Sent after the refused writes, so the parent cannot open up the folder before they
            // have been tried.
            toParent.send();
            if (!toChild.wait()) return 10;
            ::sleep(1);  // retries are at most once a second
            // With the permissions restored, the retry writes the queued value, empties the queue
            // and makes the store writable again, without being reopened.
            if (!store->retryPending() || store->pendingCount() != 0 || !store->writable()) return 11;
            if (!store->setInt("later", 1)) return 12;
            return 0;
        },
        [&] {
            // Once the child has tried to write, the folder becomes writable for it.
            if (toParent.wait()) {
                setMode(dir, fs::perms::all);
                setMode(dir / "prefs.db", fs::perms::all);
            }
            // Sent even if the first wait failed, because the child may be blocked waiting for
            // this byte.
            toChild.send();
        });
    EXPECT_EQ(rc, 0);
    // A fresh store in the parent reads the file itself, so 87 here proves that the queued write
    // reached the disk and not just the child's memory.
    auto store = PreferenceStore::open(dir.string());
    EXPECT_EQ(store->getInt("PRCTGDNHARD", -1), 87);
    EXPECT_EQ(store->getInt("STRSGDNHARD", -1), 3);
    EXPECT_EQ(store->getInt("later", -1), 1);
    fs::remove_all(dir);
}

TEST(UnwritableStore, AReadOnlyFileInAWritableFolderIsReadNotDropped) {
    const fs::path dir = tempPath("ro_file");
    fs::remove_all(dir);
    {
        auto store = PreferenceStore::open(dir.string());
        store->setInt("cubes", 9);
    }
    // Here the file alone loses its write permission. The store must still read the 9 from it,
    // refuse the 8 and give a notice that names the folder.
    setMode(dir / "prefs.db", kReadOnly);
    const int rc = inChild(
        [&]() -> int {
            dropToNobody();
            auto store = PreferenceStore::open(dir.string());
            if (store->getInt("cubes", -1) != 9) return 1;
            if (store->writable() || store->setInt("cubes", 8)) return 2;
            if (store->takeNotice().find(dir.string()) == std::string::npos) return 3;
            return 0;
        },
        [] {});
    EXPECT_EQ(rc, 0);
    fs::remove_all(dir);
}

TEST(UnwritableStore, AWorkingStoreHasNoNoticeAndCountsEveryWriteDone) {
    const fs::path dir = tempPath("rw_store");
    fs::remove_all(dir);
    auto store = PreferenceStore::open(dir.string());
    EXPECT_TRUE(store->writable());
    EXPECT_TRUE(store->setInt("a", 1));
    // Writing the same value again still returns true: the result says that the value is stored,
    // not that something changed.
    EXPECT_TRUE(store->setInt("a", 1));
    EXPECT_TRUE(store->deleteKey("a"));
    EXPECT_TRUE(store->deleteAll());
    EXPECT_EQ(store->takeNotice(), "");
    // A memory store has no file to fail on, so its writes count as done too.
    EXPECT_TRUE(PreferenceStore::inMemory()->setInt("a", 1));
    // Closes the store before its folder is removed.
    store.reset();
    fs::remove_all(dir);
}

}  // namespace
