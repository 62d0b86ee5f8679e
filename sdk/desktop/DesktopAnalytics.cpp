/*
 * Appends each event as one JSON line to the file of the current day. logEvent builds the line on
 * the caller's thread and a writer thread, started by the first event, does the disk work in
 * order. The first failure sets failed_, which is never cleared, and from then on events are
 * dropped. The dependency check runs on a separate short-lived thread.
 */
#include "sdk/desktop/DesktopAnalytics.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/data/AtomicFile.h"
#include "engine/log/Log.h"

namespace sdk {

namespace {
std::string stamp(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // The variant with the caller's own buffer, since both the logging thread and the writer come
    // through here.
    localtime_r(&now, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, format, &local);
    return buf;
}
}  // namespace

DesktopAnalytics::DesktopAnalytics(std::filesystem::path dataDir, std::uintmax_t rotateBytes)
    : folder_(dataDir.empty() ? std::filesystem::path() : dataDir / "analytics"), rotateBytes_(rotateBytes) {}

// Queued lines use this object, so they must run before its members go. The check thread must be
// joined as well, because destroying a joinable std::thread ends the program.
DesktopAnalytics::~DesktopAnalytics() {
    waitForWrites();
    if (check_.joinable()) check_.join();
}

void DesktopAnalytics::waitForWrites() {
    if (writer_) writer_->drain();
}

std::filesystem::path DesktopAnalytics::todaysFile() const {
    return folder_ / ("events-" + stamp("%Y-%m-%d") + ".jsonl");
}

void DesktopAnalytics::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Assigning over a joinable thread would also end the program, so a repeated call first waits
    // for the earlier check.
    if (check_.joinable()) check_.join();
    // A copy, so the check does not read this object from its thread.
    const std::filesystem::path folder = folder_;
    check_ = std::thread([folder, done] {
        std::error_code ec;
        // The comma runs the creation first and then lets is_directory decide, so a folder that
        // was already there counts as available.
        bool ok = !folder.empty() && (std::filesystem::create_directories(folder, ec),
                                      std::filesystem::is_directory(folder, ec));
        if (done) done(ok ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
    });
}

bool DesktopAnalytics::ensureFolder() {
    if (failed_) return false;
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::create_directories(folder_, ec);
    if (folder_.empty() || !std::filesystem::is_directory(folder_, ec)) {
        failed_ = true;
        engine::Log::warning("analytics: folder '" + folder_.string() +
                             "' cannot be written; events are dropped");
        return false;
    }
    return true;
}

void DesktopAnalytics::logEvent(const std::string& name, const std::string& parameter,
                                const std::string& value) {
    if (failed_) return;
    // The time is taken now, while the file is chosen when the line is written. An event logged
    // just before midnight can land in the next day's file with its own time intact.
    std::string line =
        nlohmann::json{
            {"time", stamp("%Y-%m-%dT%H:%M:%S%z")}, {"name", name}, {"params", {{parameter, value}}}}
            .dump() +
        "\n";
    if (!writer_) writer_ = std::make_unique<WorkerThread>();
    writer_->post([this, line = std::move(line)] { write(line); });
}

void DesktopAnalytics::write(const std::string& line) {
    if (!ensureFolder()) return;
    const std::filesystem::path file = todaysFile();
    std::error_code ec;
    const auto size = std::filesystem::exists(file, ec) ? std::filesystem::file_size(file, ec) : 0;
    // With a limit of 1000 bytes, a file of 950 and a line of 80 make 1030, so the file moves
    // aside first. An empty file is never moved, so a line longer than the limit is still written.
    if (!ec && size > 0 && size + line.size() > rotateBytes_) {
        // Full: the day's file moves aside under the next free number.
        for (int n = 1;; ++n) {
            std::filesystem::path aside = file;
            std::string extension = std::to_string(n);
            extension.insert(extension.begin(), '.');
            extension += ".jsonl";
            // Replaces the .jsonl ending: events-YYYY-MM-DD.jsonl becomes
            // events-YYYY-MM-DD.1.jsonl, or .2.jsonl if that is taken.
            aside.replace_extension(extension);
            if (!std::filesystem::exists(aside, ec)) {
                std::filesystem::rename(file, aside, ec);
                break;
            }
        }
    }
    // A full disk must not leave half a line that would spoil the day's file for its reader.
    std::string why;
    if (!engine::AtomicFile::append(file, line, why) && !failed_) {
        failed_ = true;
        engine::Log::warning("analytics: '" + file.string() + "' cannot be written (" + why +
                             "); events are dropped");
    }
}

}  // namespace sdk
