/*
 * Checks how the controller turns game reports into SDK events, with a test double recording what
 * is sent. The percentage banding is tested as a plain static call; the other tests add the
 * controller to a scene object, call its report methods and compare the double's event list with
 * the captured log. The last two tests hold the SDK's dependency check open or make it fail, and
 * show that an event is sent in either state, while the app is stored after a successful check.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "game/services/AnalyticsController.h"
#include "game/services/ServicesFixture.h"

namespace {

using Event = sdk::AnalyticsTestDouble::Event;

class Analytics : public ServicesFixture {};

TEST(AnalyticsBands, TenBandsAndZeroOutsideThem) {
    // The cases sit on both sides of the band edges: 10 still ends 1-10 and 11 opens 11-20. 0,
    // negative numbers and 101 share the band "0".
    const std::pair<int, const char*> cases[] = {
        {-5, "0"},     {0, "0"},      {1, "1-10"},    {10, "1-10"},    {11, "11-20"},
        {50, "41-50"}, {51, "51-60"}, {99, "91-100"}, {100, "91-100"}, {101, "0"}};
    for (auto [percent, band] : cases) EXPECT_EQ(AnalyticsController::PercentBand(percent), band) << percent;
}

TEST_F(Analytics, EachReportIsOneEventWithOneParameter) {
    auto* obj = engine::SceneObject::create("AdsManager");
    obj->addComponent<AdsManager>();
    auto* a = obj->addComponent<AnalyticsController>();
    // The lookup starts from the AdsManager instance, so it finds the controller because both
    // components sit on the same object.
    ASSERT_EQ(AdsManager::instance->sceneObject().getComponent<AnalyticsController>(), a);
    engine::LogCapture log;
    a->LogStartLevel("Garden");
    a->LogLevelComplete("Garden");
    a->LogDeath("Garden");
    // Here the level goes into the event name, so the parameter is free for the band: 100 is sent
    // as 91-100.
    a->LogLevelPercent("Garden", 100);
    a->LogItemUsed("Heart");
    a->LogRewardedAdWatched("Cube");
    a->LogFacebookLiked("Heart");
    a->LogYoutubeSubscribe("Cube");
    EXPECT_EQ(analytics->events(), (std::vector<Event>{{"level_start", "level_name", "Garden"},
                                                       {"level_complete", "level_name", "Garden"},
                                                       {"level_end", "level_name", "Garden"},
                                                       {"garden_percent", "value", "91-100"},
                                                       {"select_item", "item_name", "Heart"},
                                                       {"reward_watched", "item_name", "Cube"},
                                                       {"fb_like", "item_name", "Heart"},
                                                       {"yt_subscribe", "item_name", "Cube"}}));
    std::vector<std::string> lines;
    for (auto& l : log.lines()) lines.push_back(l.msg);
    // The whole list is compared, so a log line added to any of the other five reports fails here.
    EXPECT_EQ(lines, (std::vector<std::string>{"Log Event: garden_percent | value | 91-100",
                                               "Log Event: select_item | item_name | Heart",
                                               "Log Event: reward_watched | item_name | Cube"}));
}

TEST_F(Analytics, ReportsBeforeTheDependencyCheckAreSentAndTheCheckStoresTheApp) {
    analytics->holdCheck(true);
    auto* a = engine::SceneObject::create("AdsManager")->addComponent<AnalyticsController>();
    frame();
    a->LogDeath("Dream");
    EXPECT_EQ(analytics->events().size(), 1u);
    EXPECT_FALSE(a->hasApp());
    // No frame runs between this call and the next check, so the app has to be stored by the
    // callback itself and not by a later update.
    analytics->finishCheck();
    EXPECT_TRUE(a->hasApp()) << "written from the SDK's worker thread";
}

TEST_F(Analytics, AFailedCheckLogsItsStatusAndEventsStillGo) {
    analytics->setDependencyStatus(sdk::DependencyStatus::UnavailableMissing);
    engine::LogCapture log;
    auto* a = engine::SceneObject::create("AdsManager")->addComponent<AnalyticsController>();
    frame();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "Could not resolve all analytics dependencies: UnavailableMissing"));
    EXPECT_FALSE(a->hasApp());
    a->LogStartLevel("Cube");
    EXPECT_EQ(analytics->events().size(), 1u);
}

}  // namespace
