// Files written on a full disk (a file-size limit stands in for it): the old file stays whole,
// nothing half written or empty is left, and the failure is said once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/data/AtomicFile.h"
#include "engine/log/Log.h"
#include "sdk/desktop/DesktopAnalytics.h"
#include "sdk/desktop/DesktopTelemetry.h"
#include "support/EngineFixture.h"
#include "support/FileBytes.h"
#include "support/TempPath.h"

namespace fs = std::filesystem;

namespace {

// Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
// ignored the write fails with an error instead, as it would on a full disk.
void limitFileSize(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The current limits are read first so that the hard limit goes back unchanged and only the
    // soft one is lowered.
    rlimit lim{};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
}

// Runs `body` in a child under a size limit of `limit` bytes; the child's exit code.
int underLimit(rlim_t limit, const std::function<int()>& body) {
    // The limit and the ignored signal hold for a whole process. Setting them in a child leaves
    // the test program free to write its own files afterwards.
    const pid_t pid = ::fork();
    if (pid == 0) {
        limitFileSize(limit);
        // _exit skips the exit handlers and static destructors copied from the parent, so the
        // child cannot carry on as a second test run.
        _exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives 100, so a crash does not look like success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

int warnings(const engine::LogCapture& log) {
    int n = 0;
    for (const auto& l : log.lines()) n += l.level == engine::LogLevel::Warning;
    return n;
}

// Runs one complete load, which gives the telemetry a batch to write. It does not wait for the
// write or report how it went.
void sendOneBatch(sdk::DesktopTelemetry& t) {
    sdk::TelemetryTuner::LoadingHandle g = 0, e = 0;
    sdk::LoadingTimeMetadata meta;
    meta.state = sdk::LoadingState::InterLevel;
    t.startLoadingGroup(meta, nullptr, g);
    t.startRecordingLoadingTime(meta, {}, e);
    t.stopRecordingLoadingTime(e);
    t.stopLoadingGroup(g);
}

class FullDiskWrites : public EngineFixture {};

// What is in the folder, file by file, with contents.
std::string snapshot(const fs::path& dir) {
    // Paths go in beside contents, so a new, empty or temporary file changes the text just as
    // altered contents would.
    std::string out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file()) out += e.path().string() + "=" + fileBytes(e.path()) + "\n";
    return out;
}

TEST_F(FullDiskWrites, KeepTheOldFilesWholeAndSaySoOnce) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> before;    // what is written while there is room
        long limit;                                     // then the disk is full
        std::function<int(const fs::path& dir)> write;  // twice in the child: one warning
    };
    // With a limit of 0 not one byte of a telemetry batch fits. The analytics case has 120 bytes,
    // and its values are long enough to go past them.
    const Case cases[] = {
        {"analytics line",
         [](const fs::path& dir) { sdk::DesktopAnalytics(dir).logEvent("first", "p", "v"); }, 120,
         [](const fs::path& dir) {
             sdk::DesktopAnalytics a(dir);
             a.logEvent("second", "p", "a value long enough to pass the limit of the disk");
             a.logEvent("third", "p", "another value long enough to pass the limit");
             return 0;
         }},
        {"telemetry batch", [](const fs::path& dir) { fs::create_directories(dir / "telemetry"); }, 0,
         [](const fs::path& dir) {
             // The telemetry folder was made before the limit, so start is expected to succeed.
             // Exit code 20 tells a failed start from a wrong number of warnings.
             sdk::DesktopTelemetry t(dir);
             if (t.start({}) != sdk::TelemetryResult::Ok) return 20;
             sendOneBatch(t);
             sendOneBatch(t);
             return 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = tempPath("full_disk");
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.before(dir);
        const std::string was = snapshot(dir);
        EXPECT_EQ(underLimit(static_cast<rlim_t>(c.limit),
                             [&] {
                                 // The capture lives in the child because its log lines never
                                 // reach the parent's memory; only the exit code does.
                                 engine::LogCapture log;
                                 if (const int rc = c.write(dir)) return rc;
                                 // By now the object under test has been destroyed inside write,
                                 // so its warnings are complete. A wrong count travels in the
                                 // code: 30 means none, 32 means two.
                                 return warnings(log) == 1 ? 0 : 30 + warnings(log);
                             }),
                  0);
        EXPECT_EQ(snapshot(dir), was);
        fs::remove_all(dir);
    }
}

// The helper itself, at each place a full disk can stop it.
TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const fs::path dir = tempPath("atomic");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "answer.json";
    std::string error;
    ASSERT_TRUE(engine::AtomicFile::write(file, "old contents\n", error)) << error;
    // A limit of 0 stops the first byte. A limit of 6 lets the write begin and then fail, the case
    // that could leave a cut file behind.
    const struct {
        const char* name;
        rlim_t limit;
    } cases[] = {{"nothing fits", 0}, {"half fits", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            underLimit(c.limit,
                       [&] {
                           std::string why;
                           // Exit code 1 means the write claimed success, 2 that its message did
                           // not name the file.
                           if (engine::AtomicFile::write(file, "new contents, longer than before\n", why))
                               return 1;
                           return why.find("answer.json") == std::string::npos ? 2 : 0;
                       }),
            0);
        EXPECT_EQ(fileBytes(file), "old contents\n");
        EXPECT_FALSE(fs::exists(dir / "answer.json.tmp"));
    }
    const fs::path log = dir / "events.jsonl";
    ASSERT_TRUE(engine::AtomicFile::append(log, "{\"a\":1}\n", error));
    // The first line takes 8 bytes, so 4 bytes of the second still fit under 12. The append has to
    // take those back when it fails.
    EXPECT_EQ(underLimit(12,
                         [&] {
                             std::string why;
                             return engine::AtomicFile::append(log, "{\"b\":\"a longer line\"}\n", why) ? 1
                                                                                                        : 0;
                         }),
              0);
    EXPECT_EQ(fileBytes(log), "{\"a\":1}\n");  // no half line
    fs::remove_all(dir);
}

}  // namespace
