/*
 * Turns gameplay moments into analytics events, keeping a local record of each one. Every Log
 * method first appends a ServiceCall with its raw arguments to `calls`, then hands one event with
 * a single text parameter to the SDK through send(). Separately, start() launches a dependency
 * check whose result lands in the shared `app` slot, which hasApp() reads. Reporting doesn't
 * consult that slot, so events go to the SDK whatever the check has found so far.
 */
#include "game/services/AnalyticsController.h"

#include <cctype>

#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/core/Services.h"

TONVIA_COMPONENT(AnalyticsController);

engine::Ref<AnalyticsController> AnalyticsController::instance;

namespace {
using Sdk = sdk::AnalyticsSdk;

// An event carries exactly one string parameter, so callers with numbers or several values must
// turn them into one text first.
void send(const std::string& name, const std::string& parameter, const std::string& value) {
    sdk::Services::analytics().logEvent(name, parameter, value);
}
}  // namespace

void AnalyticsController::describe(engine::TypeBuilder<AnalyticsController>& t) {
    t.property("hasApp", &AnalyticsController::hasApp, nullptr)
        .op("LogStartLevel", &AnalyticsController::LogStartLevel)
        .op("LogLevelComplete", &AnalyticsController::LogLevelComplete)
        .op("LogDeath", &AnalyticsController::LogDeath)
        .op("LogLevelPercent", &AnalyticsController::LogLevelPercent)
        .op("LogItemUsed", &AnalyticsController::LogItemUsed)
        .op("LogRewardedAdWatched", &AnalyticsController::LogRewardedAdWatched)
        .op("LogFacebookLiked", &AnalyticsController::LogFacebookLiked)
        .op("LogYoutubeSubscribe", &AnalyticsController::LogYoutubeSubscribe);
}

std::string AnalyticsController::PercentBand(int levelPercent) {
    // Zero needs this guard: integer division truncates toward zero, so 0 would otherwise land in
    // "1-10".
    if (levelPercent < 1 || levelPercent > 100) return "0";
    // Subtracting 1 before dividing keeps multiples of ten in the lower band: 10 gives 9 / 10 * 10
    // + 1 = 1, so "1-10", while 11 gives "11-20" and 100 gives "91-100".
    const int low = (levelPercent - 1) / 10 * 10 + 1;
    return std::to_string(low) + "-" + std::to_string(low + 9);
}

void AnalyticsController::awake() {
    // The first component to awake wins; a later duplicate leaves the registration alone.
    if (!instance) instance = this;
}

void AnalyticsController::onDestroy() {
    // The identity check keeps a dying duplicate from unregistering the live component.
    if (instance.get() == this) instance.reset();
}

void AnalyticsController::start() {
    // The lambda copies the shared pointer rather than capturing `this`, so the slot stays valid
    // even if the component is destroyed before the check finishes.
    sdk::AnalyticsSdk* analytics = &sdk::Services::analytics();
    // Runs on the SDK's worker thread: it touches nothing but the shared slot and the log.
    analytics->checkAndFixDependenciesAsync([slot = app, analytics](sdk::DependencyStatus status) {
        if (status == sdk::DependencyStatus::Available) {
            slot->store(analytics->defaultApp());
        } else {
            // The slot keeps its null here, so hasApp() stays false.
            engine::Log::error(std::string("Could not resolve all analytics dependencies: ") +
                               sdk::dependencyStatusName(status));
        }
    });
}

void AnalyticsController::LogStartLevel(const std::string& levelName) {
    calls.push_back({"LogStartLevel", {levelName}});
    send(Sdk::kEventLevelStart, Sdk::kParameterLevelName, levelName);
}

void AnalyticsController::LogLevelComplete(const std::string& levelName) {
    calls.push_back({"LogLevelComplete", {levelName}});
    send("level_complete", Sdk::kParameterLevelName, levelName);
}

void AnalyticsController::LogDeath(const std::string& levelName) {
    calls.push_back({"LogDeath", {levelName}});
    // A death goes out as the SDK's level-end event, while a completion uses the separate name
    // "level_complete".
    send(Sdk::kEventLevelEnd, Sdk::kParameterLevelName, levelName);
}

// The level is part of the event name and the percentage is banded, so "Cave" at 37 sends
// "cave_percent" with "31-40"; `calls` keeps "Cave" and "37".
void AnalyticsController::LogLevelPercent(const std::string& levelName, int levelPercent) {
    calls.push_back({"LogLevelPercent", {levelName, std::to_string(levelPercent)}});
    std::string name;
    // The cast matters because std::tolower is undefined for negative values other than EOF, which
    // a signed char can hold.
    for (char c : levelName) name += char(std::tolower(static_cast<unsigned char>(c)));
    name += "_percent";
    const std::string band = PercentBand(levelPercent);
    send(name, Sdk::kParameterValue, band);
    engine::Log::info("Log Event: " + name + " | " + Sdk::kParameterValue + " | " + band);
}

void AnalyticsController::LogPracticeEnd(const std::string& levelName, int difficulty, int crown,
                                         int percent) {
    calls.push_back(
        {"LogPracticeEnd",
         {levelName, std::to_string(difficulty), std::to_string(crown), std::to_string(percent)}});
    // Packs all four values into the one parameter, with the percentage exact rather than banded,
    // for example "level=Cave;difficulty=2;crown=0;percent=57".
    const std::string value = "level=" + levelName + ";difficulty=" + std::to_string(difficulty) +
                              ";crown=" + std::to_string(crown) + ";percent=" + std::to_string(percent);
    send("practice_end", Sdk::kParameterValue, value);
    engine::Log::info("Log Event: practice_end | " + std::string(Sdk::kParameterValue) + " | " + value);
}

void AnalyticsController::LogItemUsed(const std::string& itemType) {
    calls.push_back({"LogItemUsed", {itemType}});
    send(Sdk::kEventSelectItem, Sdk::kParameterItemName, itemType);
    engine::Log::info(std::string("Log Event: ") + Sdk::kEventSelectItem + " | " + Sdk::kParameterItemName +
                      " | " + itemType);
}

void AnalyticsController::LogRewardedAdWatched(const std::string& itemType) {
    calls.push_back({"LogRewardedAdWatched", {itemType}});
    send("reward_watched", Sdk::kParameterItemName, itemType);
    engine::Log::info(std::string("Log Event: reward_watched | ") + Sdk::kParameterItemName + " | " +
                      itemType);
}

void AnalyticsController::LogFacebookLiked(const std::string& itemType) {
    calls.push_back({"LogFacebookLiked", {itemType}});
    send("fb_like", Sdk::kParameterItemName, itemType);
}

void AnalyticsController::LogYoutubeSubscribe(const std::string& itemType) {
    calls.push_back({"LogYoutubeSubscribe", {itemType}});
    send("yt_subscribe", Sdk::kParameterItemName, itemType);
}
