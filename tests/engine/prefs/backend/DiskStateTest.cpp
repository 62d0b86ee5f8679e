// States of the disk and of other programs that stop a write: each change stays pending, the
// player is told once, the frame never waits, and the change reaches the file once the state
// passes, by a retry or at exit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/prefs/PreferenceStore.h"
#include "support/TempPath.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

// One-byte signals between processes, made before the fork so that parent and child share both
// ends. wait blocks until a byte comes and is false at end of file or on an error.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fd), 0); }
    ~Pipe() {
        ::close(fd[0]);
        ::close(fd[1]);
    }
    void send() { (void)!::write(fd[1], "x", 1); }
    bool wait() {
        char c;
        return ::read(fd[0], &c, 1) == 1;
    }
};

// With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the process.
// Only the soft limit changes, so the process may raise it again later, up to the hard limit.
void fileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
}

// One way to block a write and to lift the block. The order is setUp, fork, inChild, the failed
// write, parentFix, then childFix, with pipes keeping the two processes in step.
struct State {
    const char* name;
    std::function<void(const fs::path& dir)> setUp;  // here, before the child starts
    std::function<void()> inChild;                   // in the child, before it opens the store
    std::function<void(const fs::path& dir)> parentFix;
    std::function<void()> childFix;
};

pid_t holder = 0;
Pipe holderReady, holderRelease;

TEST(DiskStates, AChangeThatCannotBeWrittenWaitsAndIsSavedOnRetryOrAtExit) {
    const State states[] = {
        {"full disk at start", [](const fs::path&) {}, [] { fileSizeLimit(0); }, [](const fs::path&) {},
         [] { fileSizeLimit(RLIM_INFINITY); }},
        {"file owned by another user",
         [](const fs::path& dir) {
             // The temporary store is closed by the end of the statement. The old 5 lets the final
             // check tell the child's 4 from a change that was lost.
             PreferenceStore::open(dir.string())->setInt("cubes", 5);
             fs::permissions(dir, fs::perms::all);
             fs::permissions(dir / "prefs.db", fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::others_read);
         },
         [] {
             // The group goes first: once the user id has been given up, the process may no longer
             // change its group.
             if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(90);
         },
         [](const fs::path& dir) {
             for (const char* part : {"", "-wal", "-shm"}) {
                 const fs::path p = dir.string() + "/prefs.db" + part;
                 if (fs::exists(p)) (void)!::chown(p.c_str(), 65534, 65534);
             }
         },
         [] {}},
        // In a process of its own: an SQLite connection must not cross a fork.
        {"lock held by another program",
         [](const fs::path& dir) {
             PreferenceStore::open(dir.string())->setInt("cubes", 5);
             holder = ::fork();
             if (holder == 0) {
                 sqlite3* db = nullptr;
                 sqlite3_open((dir / "prefs.db").c_str(), &db);
                 const int rc =
                     sqlite3_exec(db, "BEGIN EXCLUSIVE; INSERT OR REPLACE INTO prefs VALUES ('x', 0, 1)",
                                  nullptr, nullptr, nullptr);
                 // Sent after BEGIN EXCLUSIVE has run, so the test's child starts with the lock
                 // already held; it stays held until the COMMIT.
                 holderReady.send();
                 holderRelease.wait();
                 sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                 sqlite3_close(db);
                 _exit(rc);
             }
             holderReady.wait();
         },
         [] {},
         [](const fs::path&) {
             holderRelease.send();
             int status = 0;
             ::waitpid(holder, &status, 0);
             // Zero means a normal exit with rc equal to SQLITE_OK, so the holder did get its
             // lock.
             EXPECT_EQ(status, 0);
             holder = 0;
         },
         [] {}},
    };
    for (const State& s : states) {
        for (const bool retry : {true, false}) {
            SCOPED_TRACE(std::string(s.name) + (retry ? ", retried" : ", at exit"));
            const fs::path dir = tempPath("disk_state");
            fs::remove_all(dir);
            fs::create_directories(dir);
            s.setUp(dir);
            Pipe toParent, toChild;
            const pid_t pid = ::fork();
            if (pid == 0) {
                // The lambda's return destroys store, which gives it its chance to write, and only
                // then does _exit end the child without running gtest's cleanup. The codes 2 to 8
                // tell which check failed.
                _exit([&]() -> int {
                    s.inChild();
                    auto store = PreferenceStore::open(dir.string());
                    std::string notice = store->takeNotice();
                    const auto t0 = std::chrono::steady_clock::now();
                    if (store->setInt("cubes", 4)) return 2;
                    // The frame goes on: no wait for the lock's holder or the disk.
                    if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(5)) return 3;
                    if (store->pendingCount() != 1 || store->getInt("cubes") != 4) return 4;
                    // The notice may come from open or from the first failed write, but a second
                    // one must not follow.
                    if (notice.empty()) notice = store->takeNotice();
                    if (notice.empty()) return 5;
                    if (!store->takeNotice().empty()) return 6;
                    toParent.send();
                    if (!toChild.wait()) return 7;
                    s.childFix();
                    if (retry) {
                        // At most 40 tries 100 ms apart, about four seconds of waiting in all, for
                        // a block that lifts a little late.
                        for (int i = 0; i < 40 && !store->retryPending(); ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        if (store->pendingCount() != 0 || !store->writable()) return 8;
                    }
                    return 0;  // the store's end writes what is left
                }());
            }
            toParent.wait();
            s.parentFix(dir);
            toChild.send();
            int status = 0;
            ::waitpid(pid, &status, 0);
            // 100 stands for a child that did not exit normally, a value none of its own codes
            // use.
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : 100, 0);
            EXPECT_EQ(PreferenceStore::open(dir.string())->getInt("cubes"), 4);
            fs::remove_all(dir);
        }
    }
}

}  // namespace
