#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/ServiceCall.h"

namespace engine {
template <class T>
class TypeBuilder;
}
namespace sdk {
struct AnalyticsApp;
}

// Level and economy reports. It sits beside the ads controller, so callers take it from
// AdsManager::instance's object. Fire and forget: nothing a report does comes back to the caller.
class AnalyticsController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<AnalyticsController>& t);

    // The live component; empty when none exists.
    static engine::Ref<AnalyticsController> instance;

    // Written once by the SDK's dependency check from its worker thread, so it is shared with
    // that thread rather than owned by the component alone.
    std::shared_ptr<std::atomic<sdk::AnalyticsApp*>> app =
        std::make_shared<std::atomic<sdk::AnalyticsApp*>>(nullptr);

    // Every report, oldest first.
    std::vector<ServiceCall> calls;

    // "1-10" ... "91-100", "0" outside 1..100.
    static std::string PercentBand(int levelPercent);

    void awake() override;
    void start() override;
    void onDestroy() override;

    void LogStartLevel(const std::string& levelName);
    void LogLevelComplete(const std::string& levelName);
    void LogDeath(const std::string& levelName);
    void LogLevelPercent(const std::string& levelName, int levelPercent);
    // "practice_end": how far a practice run got, from which crown (0 = the start).
    void LogPracticeEnd(const std::string& levelName, int difficulty, int crown, int percent);
    // "Cube" or "Heart".
    void LogItemUsed(const std::string& itemType);
    void LogRewardedAdWatched(const std::string& itemType);
    void LogFacebookLiked(const std::string& itemType);
    void LogYoutubeSubscribe(const std::string& itemType);

    bool hasApp() const { return app->load() != nullptr; }
};
