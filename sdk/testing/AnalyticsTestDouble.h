#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sdk/analytics/AnalyticsSdk.h"

namespace sdk {

// Keeps every event in memory, in order. The dependency check answers from a thread of its own,
// at once unless held.
class AnalyticsTestDouble : public AnalyticsSdk {
public:
    struct Event {
        std::string name;
        std::string parameter;
        std::string value;
        bool operator==(const Event&) const = default;
    };

    static AnalyticsTestDouble* current();

    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }
    void setDependencyStatus(DependencyStatus s) { status_ = s; }
    // A held check answers when finishCheck is called.
    void holdCheck(bool hold) { hold_ = hold; }
    void finishCheck();

    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    AnalyticsApp* defaultApp() override { return &app_; }
    void logEvent(const std::string& name, const std::string& parameter, const std::string& value) override;

private:
    std::vector<Event> events_;
    DependencyStatus status_ = DependencyStatus::Available;
    bool hold_ = false;
    std::vector<std::function<void(DependencyStatus)>> held_;
    AnalyticsApp app_{"test"};
};

}  // namespace sdk
