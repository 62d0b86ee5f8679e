/*
 * Checks how the command line picks a way to run: which level autoplay plays without a window,
 * what a screenshot run leaves on disk, and which random seed a launch gets. The first tests start
 * the real binaries through tonvia() and look at their output and files. The seed test stays in
 * this process and calls the option parser directly.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/lib/AppOptions.h"
#include "support/Shell.h"
#include "support/TempPath.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
    int exitCode = -1;
    std::string out;
};

// The binary can be swapped, so that a test can let tonvia-sim look at the data folder the game
// has just written.
Ran tonvia(const std::string& args, const std::string& bin = TONVIA_BIN) {
    std::string supp = (fs::path(TONVIA_TESTS_DIR) / "app" / "lsan-driver.supp").string();
    std::string cmd =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LSAN_OPTIONS=suppressions='" +
        supp + "' '" + bin + "' " + args + " 2>&1";
    Ran r;
    const ShellRun ran = runShell(cmd);
    r.out = ran.out;
    r.exitCode = ran.exitCode;
    return r;
}

const std::string kTestContent =
    "--content '" + (fs::path(TONVIA_TESTS_DIR) / "app" / "content").string() + "'";

// --autoplay names the level a run without a window plays, with or without --headless.
TEST(TonviaRunModes, AutoplayPlaysTheSceneItNames) {
    // Both ways must end in the same result line for Tiny; only the announcement before it
    // differs.
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--headless --autoplay Tiny", "autoplay of 'Tiny'"},
        {"--autoplay Tiny", "tonvia: no display; playing 'Tiny' headless"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        Ran r = tonvia(kTestContent + " " + c.args);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"headless\":\"Tiny\""), std::string::npos) << r.out;
    }
}

TEST(TonviaRunModes, AScreenshotAutoplaysTheClassicLevel) {
    fs::path png = tempPath("classic_autoplay.png");
    // No --content here, unlike the other runs: Classic has to come from the content the game
    // finds by itself.
    Ran r = tonvia("--scene Classic --autoplay Classic --autoplay-for 1 --frames 90 --screenshot '" +
                   png.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(fs::exists(png)) << r.out;
    fs::remove(png);
}

// A named data folder keeps the screenshot's quality, which level scenes read for their scenery.
TEST(TonviaRunModes, AScreenshotStoresItsQualityInTheNamedDataFolder) {
    fs::path data = tempPath("shot_quality_data");
    // The folder starts empty, so a stored quality found later can only come from this run.
    fs::remove_all(data);
    fs::create_directories(data);
    fs::path png = tempPath("shot_quality.png");
    Ran r = tonvia(kTestContent + " --scene Tiny --quality 3 --data-dir '" + data.string() +
                   "' --screenshot '" + png.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    fs::path script = tempPath("shot_quality.jsonl");
    std::ofstream(script) << "{\"prefs\": \"*\"}\n";
    // A second process reads the preferences back, which shows that the value reached the disk and
    // did not just live in the game's memory. In the expected text the first 3 is the key, the
    // second the value.
    Ran prefs =
        tonvia("--data-dir '" + data.string() + "' --script '" + script.string() + "'", TONVIA_SIM_BIN);
    EXPECT_NE(prefs.out.find("\"3\":3"), std::string::npos) << prefs.out;
    fs::remove(png);
    fs::remove(script);
    fs::remove_all(data);
}

// A game run draws its own numbers at each launch; --seed and screenshots stay repeatable.
TEST(TonviaRunModes, TheGameSeedsFromEntropyUnlessASeedOrScreenshotIsGiven) {
    auto seedOf = [](std::vector<const char*> argv) {
        // The parser expects the program's name in front, as main() gets it, so the cases can list
        // the options alone.
        argv.insert(argv.begin(), "tonvia");
        AppOptions o;
        std::string error;
        EXPECT_TRUE(parseAppOptions(static_cast<int>(argv.size()), const_cast<char**>(argv.data()), o, error))
            << error;
        return gameSeed(o);
    };
    // Two launches without options must differ, so the seed cannot be a constant.
    EXPECT_NE(seedOf({}), seedOf({}));
    EXPECT_EQ(seedOf({"--seed", "7"}), 7u);
    // Zero is a seed like any other when it is given: it must not be taken for "no seed" and
    // replaced by a random one.
    EXPECT_EQ(seedOf({"--seed", "0"}), 0u);
    EXPECT_EQ(seedOf({"--screenshot", "x.png"}), 0u);
}

}  // namespace
