#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/core/WorkerThread.h"

namespace sdk {

// Events as JSON lines in analytics/ of the data folder, one file a day, a day's file moved
// aside at 10 MB. A folder that cannot be written is reported once and events are dropped. Lines
// are written (and synced) on a thread of its own, in order, so an event never waits on the disk
// in a frame.
class DesktopAnalytics : public AnalyticsSdk {
public:
    static constexpr std::uintmax_t kRotateBytes = 10u * 1024u * 1024u;

    explicit DesktopAnalytics(std::filesystem::path dataDir, std::uintmax_t rotateBytes = kRotateBytes);
    // Events handed over are written before it goes.
    ~DesktopAnalytics() override;
    // Until every event logged so far is written (or dropped).
    void waitForWrites();

    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    AnalyticsApp* defaultApp() override { return &app_; }
    void logEvent(const std::string& name, const std::string& parameter, const std::string& value) override;

    const std::filesystem::path& folder() const { return folder_; }
    // analytics/events-YYYY-MM-DD.jsonl for today (local time).
    std::filesystem::path todaysFile() const;

private:
    bool ensureFolder();
    void write(const std::string& line);

    std::filesystem::path folder_;
    std::uintmax_t rotateBytes_;
    std::atomic<bool> failed_ = false;
    std::unique_ptr<WorkerThread> writer_;
    AnalyticsApp app_{"tonvia-desktop"};
    std::thread check_;
};

}  // namespace sdk
