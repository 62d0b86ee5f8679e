#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsController.h"
#include "support/EngineFixture.h"

namespace {

class Analytics : public EngineFixture {};

TEST_F(Analytics, ReachedFromTheAdsObjectAndRecordsEveryReport) {
    auto* obj = engine::SceneObject::create("Ads");
    obj->addComponent<AdsManager>();
    auto* a = obj->addComponent<AnalyticsController>();
    ASSERT_EQ(AdsManager::instance->sceneObject().getComponent<AnalyticsController>(), a);
    EXPECT_EQ(AnalyticsController::instance.get(), a);

    engine::LogCapture log;
    a->LogStartLevel("Garden");
    a->LogLevelComplete("Garden");
    a->LogDeath("Garden");
    a->LogLevelPercent("Garden", 100);
    a->LogItemUsed("Cube");
    a->LogRewardedAdWatched("Heart");
    a->LogFacebookLiked("Cube");
    a->LogYoutubeSubscribe("Heart");
    EXPECT_EQ(a->calls, (std::vector<ServiceCall>{
                            {"LogStartLevel", {"Garden"}},
                            {"LogLevelComplete", {"Garden"}},
                            {"LogDeath", {"Garden"}},
                            {"LogLevelPercent", {"Garden", "100"}},
                            {"LogItemUsed", {"Cube"}},
                            {"LogRewardedAdWatched", {"Heart"}},
                            {"LogFacebookLiked", {"Cube"}},
                            {"LogYoutubeSubscribe", {"Heart"}},
                        }));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Analytics, InstanceEmptiesWithItsObject) {
    auto* obj = engine::SceneObject::create("Ads");
    obj->addComponent<AnalyticsController>();
    ASSERT_TRUE(AnalyticsController::instance);
    engine::destroy(obj);
    frame();
    EXPECT_FALSE(AnalyticsController::instance);
}

}  // namespace
