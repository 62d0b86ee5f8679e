// The X server going away under a running game: the run ends through its own quit path, saved,
// with one line saying why, and no crash in the teardown.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/TempPath.h"

namespace {

TEST(DisplayLoss, KillingTheXServerEndsTheRunThroughItsQuitPath) {
    if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb";
    // A number no other X server on this machine holds (other test runs start servers too).
    int display = 70 + ::getpid() % 200;
    while (std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock") ||
           std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)))
        display = 70 + (display - 69) % 200;
    const pid_t xvfb = ::fork();
    if (xvfb == 0) {
        ::execl("/usr/bin/Xvfb", "Xvfb", (":" + std::to_string(display)).c_str(), "-screen", "0",
                "640x360x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) ::usleep(50000);
    ASSERT_TRUE(std::filesystem::exists(socket));

    const std::string dir = tempPath("display_loss");
    std::filesystem::remove_all(dir);
    // The sanitizer build's leak check excuses what the GL driver and the session bus keep.
    const std::string supp = std::string(TONVIA_TESTS_DIR) + "/app/lsan-driver.supp";
    const std::string cmd =
        "DISPLAY=:" + std::to_string(display) + " SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null " +
        "LSAN_OPTIONS=suppressions=" + supp + " " + TONVIA_BIN + " --data-dir " + dir + " 2>&1; echo exit=$?";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> line{};
    bool killed = false;
    while (std::fgets(line.data(), line.size(), p)) {
        out += line.data();
        // The menu is up once the boot has asked for consent.
        if (!killed && out.find("Gathering consent") != std::string::npos) {
            ::kill(xvfb, SIGKILL);
            ::waitpid(xvfb, nullptr, 0);
            killed = true;
        }
    }
    pclose(p);
    if (!killed) {
        ::kill(xvfb, SIGKILL);
        ::waitpid(xvfb, nullptr, 0);
    }
    EXPECT_TRUE(killed) << out;
    EXPECT_NE(out.find("connection to the X server was lost"), std::string::npos) << out;
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
    EXPECT_EQ(out.find("AddressSanitizer"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/prefs.db"));
    std::filesystem::remove_all(dir);
}

}  // namespace
