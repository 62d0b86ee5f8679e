// Two copies of the game on one data folder, and tonvia-sim sharing it with writes of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/prefs/InstanceLock.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/TempPath.h"

namespace {

std::string runCommand(const std::string& cmd, int& exitCode) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    int status = pclose(p);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

}  // namespace

TEST(SingleInstance, ASecondTonviaSaysOneIsRunningAndExitsBeforeAnyWindow) {
    const std::string dir = tempPath("second_copy");
    std::filesystem::remove_all(dir);
    auto first = engine::InstanceLock::acquire(dir);
    ASSERT_NE(first, nullptr);
    int rc = 0;
    // A display that does not exist: reaching the window at all would show in the output.
    std::string out = runCommand(
        "DISPLAY=:97 SDL_VIDEODRIVER=x11 " + std::string(TONVIA_BIN) + " --data-dir " + dir + " 2>&1", rc);
    EXPECT_EQ(rc, 1) << out;
    EXPECT_NE(out.find("already running"), std::string::npos) << out;
    EXPECT_NE(out.find(dir), std::string::npos) << out;
    EXPECT_EQ(out.find("no display"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/prefs.db"));
    std::filesystem::remove_all(dir);
}

// Several tonvia-sim processes on one store, each writing keys of its own: every write a
// process reported as done is in the file afterwards. TONVIA_COPIES=4 TONVIA_COPY_WRITES=1000 for the long
// run.
TEST(SingleInstance, CopiesOfTonviaSimSharingAStoreLoseNoWrite) {
    const char* env = std::getenv("TONVIA_COPY_WRITES");
    const int writes = env ? std::atoi(env) : 60;
    const char* envCopies = std::getenv("TONVIA_COPIES");
    const int copies = envCopies ? std::atoi(envCopies) : 4;
    const std::string dir = tempPath("shared_store");
    std::filesystem::remove_all(dir);
    std::string cmd;
    for (int c = 0; c < copies; ++c) {
        const std::string script = tempPath("copy" + std::to_string(c) + ".jsonl");
        std::ofstream s(script);
        for (int i = 0; i < writes; ++i)
            s << "{\"setPref\": {\"key\": \"c" << c << "k" << i << "\", \"int\": " << i << "}}\n";
        // In a subshell of its own, so that the copies run side by side.
        cmd += "(" + std::string(TONVIA_SIM_BIN) + " --data-dir " + dir + " --script " + script + " > " +
               script + ".out 2>&1; echo $? >> " + script + ".rc) &\n";
    }
    cmd += "wait";
    int rc = 0;
    runCommand("bash -c '" + cmd + "'", rc);
    auto store = engine::PreferenceStore::open(dir);
    int lost = 0;
    for (int c = 0; c < copies; ++c) {
        const std::string script = tempPath("copy" + std::to_string(c) + ".jsonl");
        std::ifstream rcFile(script + ".rc");
        int exitCode = -1;
        rcFile >> exitCode;
        EXPECT_EQ(exitCode, 0) << "copy " << c;
        // A copy that exits 0 reported every write done.
        for (int i = 0; i < writes; ++i)
            if (exitCode == 0 && store->getInt("c" + std::to_string(c) + "k" + std::to_string(i), -1) != i)
                ++lost;
        std::filesystem::remove(script);
        std::filesystem::remove(script + ".out");
        std::filesystem::remove(script + ".rc");
    }
    std::printf("two-copy run: %d processes x %d writes, writes lost: %d\n", copies, writes, lost);
    EXPECT_EQ(lost, 0);
    std::filesystem::remove_all(dir);
}

// Copies of tonvia-sim spending cubes and setting records on the same keys: each copy waits for
// the folder, so cubes end at exactly start - spent and each record at the best run.
// TONVIA_COPIES=4 TONVIA_COPY_RUNS=25 for the long run.
TEST(SingleInstance, CopiesSpendingCubesAndSettingRecordsLoseNone) {
    const char* envRuns = std::getenv("TONVIA_COPY_RUNS");
    const int runs = envRuns ? std::atoi(envRuns) : 2;
    const char* envCopies = std::getenv("TONVIA_COPIES");
    const int copies = envCopies ? std::atoi(envCopies) : 3;
    const std::string dir = tempPath("shared_records");
    std::filesystem::remove_all(dir);
    const int start = 15 + copies * runs;  // at or above the refill cap, so no refill joins in
    { ASSERT_TRUE(engine::PreferenceStore::open(dir)->setInt("cubes", start)); }
    std::string cmd;
    for (int c = 0; c < copies; ++c) {
        const std::string script = tempPath("records" + std::to_string(c) + ".jsonl");
        std::ofstream s(script);
        // Each run misses another tap, so each ends at another percentage.
        for (int r = 0; r < runs; ++r)
            s << "{\"autoplay\": \"TestShort\", \"difficulty\": 0, \"miss\": " << 2 + (c * 7 + r * 3) % 17
              << "}\n";
        // In a subshell of its own, so that the copies run side by side.
        cmd += "(" + std::string(TONVIA_SIM_BIN) + " --data-dir " + dir + " --script " + script + " > " +
               script + ".out 2>&1; echo $? >> " + script + ".rc) &\n";
    }
    cmd += "wait";
    int rc = 0;
    runCommand("bash -c '" + cmd + "'", rc);
    int best = 0, bestGems = 0, done = 0;
    for (int c = 0; c < copies; ++c) {
        const std::string script = tempPath("records" + std::to_string(c) + ".jsonl");
        std::ifstream rcFile(script + ".rc");
        int exitCode = -1;
        rcFile >> exitCode;
        EXPECT_EQ(exitCode, 0) << "copy " << c;
        std::ifstream out(script + ".out");
        for (std::string line; std::getline(out, line);) {
            const auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_object() || !j.contains("autoplay")) continue;
            ++done;
            best = std::max(best, j.value("percentage", 0));
            const std::string gems = j.value("gems", "0/0");
            bestGems = std::max(bestGems, std::atoi(gems.c_str()));
        }
        for (const char* ext : {"", ".out", ".rc"}) std::filesystem::remove(script + ext);
    }
    auto store = engine::PreferenceStore::open(dir);
    const int cubesLost = (start - done) - store->getInt("cubes");
    const int recordsLost = (store->getInt("PRCTBEGEASY") != best) + (store->getInt("gem91") != bestGems);
    std::printf("copies: %d processes x %d runs, cubes lost: %d, shared-key records lost: %d (best %d %%)\n",
                copies, runs, cubesLost, recordsLost, best);
    EXPECT_EQ(done, copies * runs);
    EXPECT_EQ(cubesLost, 0);
    EXPECT_EQ(recordsLost, 0);
    EXPECT_GT(best, 0);
    std::filesystem::remove_all(dir);
}

// A headless run on a named folder is a copy like any other: it never writes a running game's saves.
TEST(SingleInstance, AHeadlessTonviaOnAFolderInUseExitsWithoutWriting) {
    const std::string dir = tempPath("headless_copy");
    std::filesystem::remove_all(dir);
    auto first = engine::InstanceLock::acquire(dir);
    ASSERT_NE(first, nullptr);
    for (const char* how : {"--headless", ""}) {
        SCOPED_TRACE(how);
        int rc = 0;
        const std::string out = runCommand(std::string("env -u DISPLAY SDL_VIDEODRIVER=dummy ") + TONVIA_BIN +
                                               " " + how + " --data-dir " + dir + " 2>&1",
                                           rc);
        EXPECT_EQ(rc, 1) << out;
        EXPECT_NE(out.find("already running"), std::string::npos) << out;
        EXPECT_FALSE(std::filesystem::exists(dir + "/prefs.db"));
    }
    std::filesystem::remove_all(dir);
}
