#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/ServiceCall.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Level and economy reports. It sits beside the ads controller, so callers may also take it from
// AdsManager::instance's object; both ways find the same component. Fire and forget: nothing
// a report does comes back to the caller.
class AnalyticsController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<AnalyticsController>& t);

    // The live component; empty when none exists.
    static engine::Ref<AnalyticsController> instance;

    // Every report, oldest first.
    std::vector<ServiceCall> calls;

    void awake() override;
    void onDestroy() override;

    void LogStartLevel(const std::string& levelName);
    void LogLevelComplete(const std::string& levelName);
    void LogDeath(const std::string& levelName);
    void LogLevelPercent(const std::string& levelName, int levelPercent);
    // "Cube" or "Heart".
    void LogItemUsed(const std::string& itemType);
    void LogRewardedAdWatched(const std::string& itemType);
    void LogFacebookLiked(const std::string& itemType);
    void LogYoutubeSubscribe(const std::string& itemType);
};
