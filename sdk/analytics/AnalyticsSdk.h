#pragma once

#include <functional>
#include <string>

namespace sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailableOther
};
const char* dependencyStatusName(DependencyStatus s);

// The SDK's application object; the game only keeps it.
struct AnalyticsApp {
    std::string name;
};

// The analytics SDK. Events are sent at once and never answered.
class AnalyticsSdk {
public:
    // The SDK's predefined names.
    static constexpr const char* kEventLevelStart = "level_start";
    static constexpr const char* kEventLevelEnd = "level_end";
    static constexpr const char* kEventSelectItem = "select_item";
    static constexpr const char* kParameterLevelName = "level_name";
    static constexpr const char* kParameterItemName = "item_name";
    static constexpr const char* kParameterValue = "value";

    virtual ~AnalyticsSdk() = default;

    // `done` runs on a worker thread of the SDK.
    virtual void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    // Valid for the life of the SDK.
    virtual AnalyticsApp* defaultApp() = 0;
    // Main thread.
    virtual void logEvent(const std::string& name, const std::string& parameter,
                          const std::string& value) = 0;
};

}  // namespace sdk
