#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "sdk/analytics/AnalyticsSdk.h"

namespace sdk {

// Events as JSON lines in analytics/ of the data folder, one file a day, a day's file moved
// aside at 10 MB. A folder that cannot be written is reported once and events are dropped.
class DesktopAnalytics : public AnalyticsSdk {
public:
    static constexpr std::uintmax_t kRotateBytes = 10u * 1024u * 1024u;

    explicit DesktopAnalytics(std::filesystem::path dataDir, std::uintmax_t rotateBytes = kRotateBytes);
    ~DesktopAnalytics() override;

    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    AnalyticsApp* defaultApp() override { return &app_; }
    void logEvent(const std::string& name, const std::string& parameter, const std::string& value) override;

    const std::filesystem::path& folder() const { return folder_; }
    // analytics/events-YYYY-MM-DD.jsonl for today (local time).
    std::filesystem::path todaysFile() const;

private:
    bool ensureFolder();

    std::filesystem::path folder_;
    std::uintmax_t rotateBytes_;
    bool failed_ = false;
    AnalyticsApp app_{"tonvia-desktop"};
    std::thread check_;
};

}  // namespace sdk
