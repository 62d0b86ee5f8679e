// Two copies of the game on one data folder, and tonvia-sim sharing it with writes of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
        cmd += std::string(TONVIA_SIM_BIN) + " --data-dir " + dir + " --script " + script + " > " + script +
               ".out 2>&1; echo $? >> " + script + ".rc &\n";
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
