/*
 * Logs events to a temporary folder and reads the resulting files back. Writes finish in the
 * background, so a test calls waitForWrites before it looks at files or warnings. The cases cover
 * the line format, moving a full file aside, and a folder that cannot be created.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "sdk/desktop/DesktopAnalytics.h"
#include "support/TempPath.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty list, which then fails the caller's count.
std::vector<std::string> lines(const fs::path& f) {
    std::ifstream in(f);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(DesktopAnalytics, EventsAreJsonLinesInTodaysFile) {
    const fs::path dir = tempPath("analytics");
    // Lines left by an earlier run would be counted as well.
    fs::remove_all(dir);
    sdk::DesktopAnalytics a(dir);
    a.logEvent("level_complete", "level_name", "Garden");
    a.logEvent("garden_percent", "value", "91-100");
    a.waitForWrites();
    auto got = lines(a.todaysFile());
    ASSERT_EQ(got.size(), 2u);
    auto j = nlohmann::json::parse(got[0]);
    EXPECT_EQ(j["name"], "level_complete");
    EXPECT_EQ(j["params"]["level_name"], "Garden");
    EXPECT_TRUE(j["time"].is_string());
    EXPECT_EQ(a.todaysFile().parent_path(), dir / "analytics");
    fs::remove_all(dir);
}

TEST(DesktopAnalytics, AFullDaysFileMovesAsideAndNothingIsLost) {
    const fs::path dir = tempPath("analytics-rotate");
    fs::remove_all(dir);
    // A limit of 200 bytes is small enough for six short events to need more than one file.
    sdk::DesktopAnalytics a(dir, 200);
    for (int i = 0; i < 6; ++i) a.logEvent("e" + std::to_string(i), "value", "x");
    a.waitForWrites();
    std::size_t total = 0, files = 0;
    for (auto& e : fs::directory_iterator(dir / "analytics")) {
        // The limit holds for moved files and the current one alike, and the lines over all of
        // them must still add up to six.
        EXPECT_LE(fs::file_size(e.path()), 200u) << e.path();
        total += lines(e.path()).size();
        ++files;
    }
    EXPECT_EQ(total, 6u);
    EXPECT_GT(files, 1u);
    fs::remove_all(dir);
}

TEST(DesktopAnalytics, AnUnwritableFolderIsReportedOnceAndPlayGoesOn) {
    const fs::path dir = tempPath("analytics-blocked");
    fs::remove_all(dir);
    fs::create_directories(dir);
    // An ordinary file already holds the folder's name, so the folder cannot be created.
    std::ofstream(dir / "analytics") << "a file where the folder should be";
    // Capture begins before construction, so a warning given there counts too.
    engine::LogCapture log;
    auto a = std::make_unique<sdk::DesktopAnalytics>(dir);
    for (int i = 0; i < 3; ++i) a->logEvent("level_start", "level_name", "Cube");
    a->waitForWrites();
    int warnings = 0;
    // Each comparison adds 0 or 1; three events must still give a single warning.
    for (auto& l : log.lines()) warnings += l.level == engine::LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    bool checked = false;
    sdk::DependencyStatus status{};
    a->checkAndFixDependenciesAsync([&](sdk::DependencyStatus s) {
        status = s;
        checked = true;
    });
    a.reset();  // joins the check's thread
    // The flag and status are plain variables, readable here because the thread that wrote them
    // has been joined.
    EXPECT_TRUE(checked);
    EXPECT_EQ(status, sdk::DependencyStatus::UnavailableOther);
    fs::remove_all(dir);
}

}  // namespace
