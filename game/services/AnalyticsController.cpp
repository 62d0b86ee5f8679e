#include "game/services/AnalyticsController.h"

#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(AnalyticsController);

engine::Ref<AnalyticsController> AnalyticsController::instance;

void AnalyticsController::describe(engine::TypeBuilder<AnalyticsController>& t) {
    t.op("LogStartLevel", &AnalyticsController::LogStartLevel)
        .op("LogLevelComplete", &AnalyticsController::LogLevelComplete)
        .op("LogDeath", &AnalyticsController::LogDeath)
        .op("LogLevelPercent", &AnalyticsController::LogLevelPercent)
        .op("LogItemUsed", &AnalyticsController::LogItemUsed)
        .op("LogRewardedAdWatched", &AnalyticsController::LogRewardedAdWatched)
        .op("LogFacebookLiked", &AnalyticsController::LogFacebookLiked)
        .op("LogYoutubeSubscribe", &AnalyticsController::LogYoutubeSubscribe);
}

void AnalyticsController::awake() {
    if (!instance) instance = this;
}

void AnalyticsController::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void AnalyticsController::LogStartLevel(const std::string& levelName) {
    calls.push_back({"LogStartLevel", {levelName}});
}

void AnalyticsController::LogLevelComplete(const std::string& levelName) {
    calls.push_back({"LogLevelComplete", {levelName}});
}

void AnalyticsController::LogDeath(const std::string& levelName) {
    calls.push_back({"LogDeath", {levelName}});
}

void AnalyticsController::LogLevelPercent(const std::string& levelName, int levelPercent) {
    calls.push_back({"LogLevelPercent", {levelName, std::to_string(levelPercent)}});
}

void AnalyticsController::LogItemUsed(const std::string& itemType) {
    calls.push_back({"LogItemUsed", {itemType}});
}

void AnalyticsController::LogRewardedAdWatched(const std::string& itemType) {
    calls.push_back({"LogRewardedAdWatched", {itemType}});
}

void AnalyticsController::LogFacebookLiked(const std::string& itemType) {
    calls.push_back({"LogFacebookLiked", {itemType}});
}

void AnalyticsController::LogYoutubeSubscribe(const std::string& itemType) {
    calls.push_back({"LogYoutubeSubscribe", {itemType}});
}
