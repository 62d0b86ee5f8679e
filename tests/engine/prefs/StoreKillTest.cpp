// Processes killed at random moments while writing: every write a process was told is done
// is in the file afterwards, and the file always opens. TONVIA_KILLS=500 for the long run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "support/TempPath.h"

// The pipe is the record of promises: the child sends an index only after the setter returned
// true, and the parent looks up exactly those indices. A write that finished but was not reported
// before the kill is not counted as lost.
TEST(StoreKill, WritesReportedDoneSurviveSigkill) {
    const char* env = std::getenv("TONVIA_KILLS");
    const int kills = env ? std::atoi(env) : 30;
    const std::string dir = tempPath("kills");
    std::filesystem::remove_all(dir);
    // The fixed seed repeats the same delays of up to 40 ms in each run, though where in a write
    // the kill lands still depends on scheduling.
    std::mt19937 rng(12345);
    int lost = 0, done = 0, unopenable = 0;
    for (int round = 0; round < kills; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            ::close(fds[0]);
            auto store = engine::PreferenceStore::open(dir);
            // Has no end condition, so the child writes until it is killed or fails to report.
            for (int i = 0;; ++i) {
                // All rounds share one folder, so the round number keeps their keys apart while
                // the file carries over from kill to kill.
                const std::string key = "r" + std::to_string(round) + "k" + std::to_string(i);
                // Alternate kinds and rewrites so every statement the store makes is interrupted.
                const bool ok = i % 3 == 0   ? store->setString(key, std::string(i % 200, 'x'))
                                : i % 3 == 1 ? store->setFloat(key, static_cast<float>(i))
                                             : store->setInt(key, i);
                if (ok && ::write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        ::close(fds[1]);
        ::usleep(std::uniform_int_distribution<int>(0, 40000)(rng));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // Bytes the child sent before it died stay in the pipe. Reading ends because both write
        // ends are closed by now, the parent's explicitly and the child's by its death.
        std::vector<int> reported;
        int i;
        while (::read(fds[0], &i, sizeof i) == sizeof i) reported.push_back(i);
        ::close(fds[0]);

        auto store = engine::PreferenceStore::open(dir);
        // A store that could not open its file falls back to memory, which persistent() reveals.
        if (!store->persistent() || !store->writable()) ++unopenable;
        // The expected value is rebuilt from the index by the child's rule: 4 gives the float 4, 5
        // gives the int 5, and 201 gives a string of one x. The defaults "?" and -1 match none of
        // these, so a missing key counts as lost.
        for (int n : reported) {
            const std::string key = "r" + std::to_string(round) + "k" + std::to_string(n);
            const bool there = n % 3 == 0   ? store->getString(key, "?") == std::string(n % 200, 'x')
                               : n % 3 == 1 ? store->getFloat(key, -1) == static_cast<float>(n)
                                            : store->getInt(key, -1) == n;
            if (!there) ++lost;
        }
        done += static_cast<int>(reported.size());
    }
    std::printf(
        "kill run: kills tried %d, writes reported done %d, writes lost %d, stores that did not open %d\n",
        kills, done, lost, unopenable);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(unopenable, 0);
    std::filesystem::remove_all(dir);
}
