/*
 * Starts the built game and its scripted companion as child processes and judges them from
 * outside: by exit code, by the text they print and by the pixels of the pictures they write. Each
 * test hands its arguments to run(), which adds the environment, passes any script in through a
 * temporary file and returns an Outcome. Picture tests then decode the PNG with readPng() and
 * compare single pixels through near(). Most requests use the small test content folder, so the
 * scenes and expected colours come from there and not from the shipped game.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/backend/StbImage.h"
#include "support/Shell.h"
#include "support/TempPath.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(TONVIA_TESTS_DIR) / "app" / "content";

// The exit code starts at -1, so an Outcome that was never filled in cannot pass for a successful
// run.
struct Outcome {
    int exitCode = -1;
    std::string out;  // stdout and stderr together
};

// The binaries run as a player would start them, on the offscreen video driver.
Outcome run(const std::string& binary, const std::string& args, const std::string& input = "") {
    // Under the sanitizers, the GL driver's own allocations are excused, as in engine_tests.
    std::string supp = (fs::path(TONVIA_TESTS_DIR) / "app" / "lsan-driver.supp").string();
    // The assignments stand in front of the command, so they reach the child alone and leave the
    // test process's environment as it was.
    std::string cmd =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LSAN_OPTIONS=suppressions='" +
        supp + "' ";
    if (!input.empty()) {
        // The script has the same name on every call, and each call overwrites the last one. The
        // unnamed stream is destroyed at the end of its statement, which flushes and closes the
        // file before the child opens it.
        fs::path script = fs::path(tempPath("app_script.jsonl"));
        std::ofstream(script) << input;
        cmd += "'" + binary + "' " + args + " --script '" + script.string() + "' 2>&1";
    } else {
        cmd += "'" + binary + "' " + args + " 2>&1";
    }
    Outcome r;
    const ShellRun ran = runShell(cmd);
    r.out = ran.out;
    r.exitCode = ran.exitCode;
    return r;
}

// The single quotes keep a path with spaces together as one shell word.
std::string contentArg() { return "--content '" + kContent.string() + "'"; }

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // Four bytes per pixel, rows one after another, alpha left out: at(10, 10) in a 1280 wide
    // picture starts at byte (10 * 1280 + 10) * 4 = 51240. There is no bounds check, so callers
    // assert the picture's size first.
    std::array<int, 3> at(int x, int y) const {
        auto i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// The result of the load is not passed on, so a test has to check width and height before it
// trusts any pixel.
Image readPng(const fs::path& path) {
    Image img;
    engine::StbImage::load(path.string(), img.width, img.height, img.rgba);
    return img;
}

// The tolerance holds for each channel by itself and is inclusive: with 3, a wanted 51 accepts 48
// to 54.
bool near(std::array<int, 3> got, std::array<int, 3> want, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance) return false;
    return true;
}

TEST(TonviaApp, ScreenshotWritesTheLastFrameAtTheWindowSize) {
    fs::path png = fs::path(tempPath("app_tiny.png"));
    // A picture left by an earlier run would satisfy the exists() check below, so it goes first.
    fs::remove(png);
    Outcome r =
        run(TONVIA_BIN, contentArg() + " --scene Tiny --frames 3 --screenshot '" + png.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("1280x720"), std::string::npos) << r.out;
    ASSERT_TRUE(fs::exists(png));
    Image img = readPng(png);
    // Both sizes are asserted, not just expected, because the pixel reads below would run past the
    // buffer of a smaller picture.
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    // The camera's sky in the corner away from the UI, the red badge in the top-left corner.
    EXPECT_TRUE(near(img.at(1270, 700), {51, 102, 204}, 3)) << img.at(1270, 700)[0];
    EXPECT_TRUE(near(img.at(10, 10), {255, 0, 0}, 3));
    // x = 140 lies 12 pixels past the badge's 128, so sky here shows that the badge is not
    // stretched.
    EXPECT_TRUE(near(img.at(140, 10), {51, 102, 204}, 3)) << "the badge is 128 wide";
    fs::remove(png);
}

TEST(TonviaApp, EveryQualityLevelRenders) {
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        // The level is part of the file name, so a level that writes nothing cannot be passed by
        // the picture of the one before.
        fs::path png = fs::path(tempPath("app_q" + std::to_string(q) + ".png"));
        Outcome r = run(TONVIA_BIN, contentArg() + " --scene Tiny --quality " + std::to_string(q) +
                                        " --screenshot '" + png.string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(readPng(png).width, 1280);
        fs::remove(png);
    }
}

// Code 2 goes with an argument the parser turns down, code 1 with a request that was understood
// but could not be carried out.
struct FailCase {
    const char* name;
    std::string args;
    int exitCode;
    const char* says;
};

TEST(TonviaApp, BadRequestsFailWithAMessage) {
    const FailCase cases[] = {
        {"an unknown argument", "--fly", 2, "unknown argument"},
        {"a scene the build does not list", contentArg() + " --scene Nowhere --screenshot /tmp/x.png", 1,
         "Nowhere"},
        {"a content folder that is not there", "--content /no/such/dir --screenshot /tmp/x.png", 1,
         "not found"},
        {"an unwritable screenshot", contentArg() + " --scene Tiny --screenshot /no/such/dir/x.png", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = run(TONVIA_BIN, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

TEST(TonviaApp, WithoutADisplayItSaysSoAndPlaysHeadless) {
    Outcome r = run(TONVIA_BIN, contentArg() + " --scene Tiny");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // rfind with position 0 can match only at the very start, so this is a "starts with" check: a
    // warning printed earlier would fail it.
    EXPECT_EQ(r.out.rfind("tonvia: no display", 0), 0u) << "the first line says why: " << r.out;
    bool result =
        r.out.find("\"headless\"") != std::string::npos || r.out.find("\"autoplay\"") != std::string::npos;
    EXPECT_TRUE(result) << r.out;
}

// A display that is named but cannot be opened: the game falls back to the headless run on the
// player's folder, whose lock the windowed start had already taken.
TEST(TonviaApp, ADisplayThatWillNotOpenFallsBackToHeadlessOnTheSameFolder) {
    const std::string dir = tempPath("unopenable_display");
    fs::remove_all(dir);
    // run() already sets SDL_VIDEODRIVER=offscreen for its child. Starting env as that child lets
    // the later x11 assignment win for the game.
    Outcome r = run("/usr/bin/env", "SDL_VIDEODRIVER=x11 DISPLAY=:7391 '" + std::string(TONVIA_BIN) + "' " +
                                        contentArg() + " --data-dir '" + dir + "' --scene Tiny");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
    // A fallback that tried to take the folder's lock a second time would meet its own lock and
    // report another copy.
    EXPECT_EQ(r.out.find("already running"), std::string::npos) << r.out;
    fs::remove_all(dir);
}

// The gets print one line each in script order, so the expected text is the three counters side by
// side: 1 for Open, 0 for Covered, 1 for Through. Reading them after all the clicks also shows
// that the click on Covered set off nothing of its own.
TEST(TonviaSim, ScriptedClicksGoThroughTheEventSystem) {
    Outcome r = run(TONVIA_SIM_BIN, contentArg() + " --scene Buttons",
                    "{\"frames\": 1}\n"
                    "{\"click\": \"/Canvas/Open\"}\n"
                    "{\"click\": \"/Canvas/Covered\"}\n"
                    "{\"click\": \"/Canvas/Through\"}\n"
                    "{\"get\": \"/OpenFx#ParticleEffect.playCount\"}\n"
                    "{\"get\": \"/CoveredFx#ParticleEffect.playCount\"}\n"
                    "{\"get\": \"/ThroughFx#ParticleEffect.playCount\"}\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("{\"value\":1}\n{\"value\":0}\n{\"value\":1}"), std::string::npos)
        << "open and through clicked, the one under the popup not: " << r.out;
}

TEST(TonviaSim, ClickingSomethingOffScreenWarnsAndGoesOn) {
    // The button is made inactive before the click, which leaves the click without a target on
    // screen.
    Outcome r = run(TONVIA_SIM_BIN, contentArg() + " --scene Buttons",
                    "{\"set\": \"/Canvas/Open#SceneObject.activeSelf\", \"value\": false}\n"
                    "{\"click\": \"/Canvas/Open\"}\n"
                    "{\"get\": \"/OpenFx#ParticleEffect.playCount\"}\n");
    EXPECT_NE(r.out.find("not on screen"), std::string::npos) << r.out;
}

}  // namespace
