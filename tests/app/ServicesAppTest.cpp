/*
 * Checks the game's desktop services from outside the process. runQuiet() starts the real binary
 * through a shell, and the test then searches the analytics files and decodes the telemetry files
 * left in a temporary data folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sdk/telemetry/backend/TelemetryBatchCodec.h"
#include "support/TempPath.h"

namespace fs = std::filesystem;

namespace {

// Returns the raw status from pclose(), not the exit code, so only a comparison with 0 is
// meaningful; -1 means the shell could not be started.
int runQuiet(const std::string& cmd) {
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    // Reading to the end keeps the child from stalling on a full pipe; the text itself is dropped.
    while (std::fgets(buf, sizeof buf, p)) {
    }
    return pclose(p);
}

// The game as a player starts it, on the desktop services: a completed run leaves its
// level_complete line in the analytics folder and a telemetry batch that reads back.
TEST(ServicesApp, ACompletedRunLeavesItsAnalyticsLineAndATelemetryBatch) {
    const fs::path dir = tempPath("services-app");
    // Files of an earlier run would otherwise satisfy the checks below.
    fs::remove_all(dir);
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ") + TONVIA_BIN +
                            " --headless --content " + TONVIA_CONTENT_DIR + " --scene TestShort --data-dir " +
                            dir.string();
    ASSERT_EQ(runQuiet(cmd), 0);
    bool complete = false;
    for (auto& f : fs::directory_iterator(dir / "analytics")) {
        std::ifstream in(f.path());
        // One matching line in any of the files is enough.
        for (std::string l; std::getline(in, l);)
            complete = complete || l.find("\"name\":\"level_complete\"") != std::string::npos;
    }
    EXPECT_TRUE(complete);
    int batches = 0;
    for (auto& f : fs::directory_iterator(dir / "telemetry")) {
        if (!f.is_regular_file()) continue;
        std::ifstream in(f.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        sdk::TelemetryBatch b;
        std::string error;
        EXPECT_TRUE(sdk::TelemetryBatchCodec::decode(bytes.str(), b, error)) << f.path() << ": " << error;
        ++batches;
    }
    EXPECT_GE(batches, 1);
    fs::remove_all(dir);
}

}  // namespace
