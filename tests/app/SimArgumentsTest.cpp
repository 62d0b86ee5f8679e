// Arguments and conditions the script driver and the game must refuse or survive with one clear
// message and a non-zero exit: never a hang, a signal, or a success that was not one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/PreferenceStore.h"
#include "support/TempPath.h"

namespace {

struct Outcome {
    int exitCode;  // -1 when killed by a signal
    std::string out;
};

// Wraps the command in single quotes for bash, so the command must not contain a single quote
// itself. Error output is merged into out, which lets a case match a message from either stream.
Outcome run(const std::string& cmd) {
    Outcome r{0, {}};
    FILE* p = popen(("bash -c '" + cmd + "' 2>&1").c_str(), "r");
    std::array<char, 65536> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    // This is the status of the shell. A program killed inside it can also show as 128 plus the
    // signal number, such as 139 for SIGSEGV, which no case expects either.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(SimArguments, AreRefusedOrReportedWithOneMessage) {
    const std::string dir = tempPath("sim_args");
    const std::string script = tempPath("sim_args.jsonl");
    std::filesystem::remove_all(dir);
    {
        // The inner scope closes the store before the first run opens the same folder. The 9 is a
        // marker that the check after the loop looks for.
        auto store = engine::PreferenceStore::open(dir);
        ASSERT_TRUE(store->setInt("cubes", 9));
    }
    const std::string sim = TONVIA_SIM_BIN;
    const struct {
        const char* name;
        std::string script;
        std::string cmd;  // {script} for the script file
        int exitCode;
        // An empty string is found in any output, so such a case checks only the exit code.
        const char* says;
    } cases[] = {
        {"a huge time scale", "{\"set\": \"Time.timeScale\", \"value\": 1e30}\n{\"frames\": 120}\n",
         sim + " --scene TestScene --script {script}", 1, "from 0 to 100"},
        {"a time scale at the top runs", "{\"set\": \"Time.timeScale\", \"value\": 100}\n{\"frames\": 120}\n",
         sim + " --scene TestScene --script {script}", 0, ""},
        {"a level outside the enumeration", "{\"call\": \"Utilities.GenerateKey\", \"args\": [0, 99, 99]}\n",
         sim + " --script {script}", 1, "from 0 to 4"},
        {"a file-size limit", "{\"setPref\": {\"key\": \"cubes\", \"int\": 3}}\n",
         "ulimit -f 0; " + sim + " --data-dir " + dir + " --script {script}", 1, "cubes"},
        {"records on a store that cannot be written", "",
         "ulimit -f 0; " + sim + " --data-dir " + dir + " --autoplay TestShort", 1, "records were not saved"},
        {"no HOME for the player's folder", "",
         "env -u HOME -u XDG_DATA_HOME DISPLAY=:97 SDL_VIDEODRIVER=x11 " + std::string(TONVIA_BIN), 2,
         "--data-dir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the script is completely
        // written before the program reads it.
        std::ofstream(script) << c.script;
        std::string cmd = c.cmd;
        // 8 is the length of "{script}", and only the first occurrence is replaced.
        if (auto at = cmd.find("{script}"); at != std::string::npos) cmd.replace(at, 8, script);
        // Running inside the temp folder gives a .tonvia folder created relative to the working
        // directory a known place, where the check below looks for it.
        const Outcome r = run("cd " + testing::TempDir() + " && " + cmd);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out.substr(0, 2000);
        EXPECT_FALSE(std::filesystem::exists(testing::TempDir() + ".tonvia"));
    }
    // Two cases used this folder under a file-size limit of 0, one of them trying to set cubes to
    // 3. The 9 from the start must have survived both.
    EXPECT_EQ(engine::PreferenceStore::open(dir)->getInt("cubes"), 9);
    std::filesystem::remove_all(dir);
    std::filesystem::remove(script);
}

}  // namespace
