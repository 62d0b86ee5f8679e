/*
 * Lets a forked child take the folder lock, then checks that the parent is refused while the child
 * lives and succeeds once it has been killed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/prefs/InstanceLock.h"
#include "support/TempPath.h"

using engine::InstanceLock;

TEST(InstanceLock, OneHolderPerFolderAndADeadHolderLetsGo) {
    const std::string dir = tempPath("lock");
    std::filesystem::remove_all(dir);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto lock = InstanceLock::acquire(dir);
        char c = lock ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1) _exit(1);
        ::pause();
        _exit(0);
    }
    char c = 0;
    // Blocks until the child has reported, so the parent's attempt below cannot run ahead of the
    // child's.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_EQ(InstanceLock::acquire(dir), nullptr);  // the child holds it
    ::kill(pid, SIGKILL);                            // a crash must not leave the folder locked
    ::waitpid(pid, nullptr, 0);
    auto mine = InstanceLock::acquire(dir);
    EXPECT_NE(mine, nullptr);
    // Giving the lock up within a living process must free the folder as well.
    mine.reset();
    EXPECT_NE(InstanceLock::acquire(dir), nullptr);
    ::close(ready[0]);
    ::close(ready[1]);
    std::filesystem::remove_all(dir);
}
