/*
 * Tests the telemetry controller against a double that keeps the uploaded batches for reading. The
 * controller starts its tuner one frame late, then marks loads and frame records with annotations;
 * the tests close a load or flush the double and look at the newest batch. They also cover a start
 * that fails, after which the tracker calls must still return.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "game/services/ServicesFixture.h"
#include "game/services/TelemetryController.h"

namespace {

class Telemetry : public ServicesFixture {
protected:
    TelemetryController* make() {
        auto* t = engine::SceneObject::create("Telemetry")->addComponent<TelemetryController>();
        frames(2);  // the tuner starts one frame after the component
        return t;
    }
};

TEST_F(Telemetry, TheTunerStartsOneFrameLaterAndLogsItsResult) {
    engine::LogCapture log;
    auto* t = engine::SceneObject::create("Telemetry")->addComponent<TelemetryController>();
    ASSERT_EQ(TelemetryController::instance.get(), t);
    // Checking after each of the two frames pins the delay: the first must leave the tuner alone
    // and the second must start it.
    frame();
    EXPECT_FALSE(telemetry->started());
    frame();
    EXPECT_TRUE(telemetry->started());
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Telemetry tuner start result: OK (0)"));
    frame();
    telemetry->flush();
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Telemetry uploaded with request name: test-batch-0"));
}

TEST_F(Telemetry, EachLoadIsAnnotatedWithItsBuildIndexPlusOne) {
    auto* t = make();
    // The scene's value is the index plus one, which is why -1 comes out as Invalid.
    const std::pair<int, sdk::Scene> cases[] = {{0, sdk::Scene::AssetsScenesLoadgame},
                                                {1, sdk::Scene::AssetsScenesAndroidMenu2},
                                                {6, sdk::Scene::AssetsScenesAndroidDream},
                                                {-1, sdk::Scene::Invalid}};
    for (auto [index, scene] : cases) {
        t->StartLoadingTracker(index);
        // One load opens two records, a loading event and a loading group, and both must be closed
        // by the stop call.
        EXPECT_EQ(telemetry->openLoadingRecords(), 2u);
        t->StopLoadingTracker();
        EXPECT_EQ(telemetry->openLoadingRecords(), 0u);
        ASSERT_FALSE(telemetry->batches().empty()) << "a closed load is sent at once";
        const auto& b = telemetry->batches().back();
        ASSERT_EQ(b.loadingEvents.size(), 1u);
        EXPECT_EQ(b.loadingEvents[0].annotation.scene, scene) << index;
        EXPECT_EQ(b.loadingEvents[0].metadata.state, sdk::LoadingState::InterLevel);
        ASSERT_EQ(b.loadingGroups.size(), 1u);
        // The scene is carried by the event alone; the group goes out without an annotation.
        EXPECT_FALSE(b.loadingGroups[0].hasAnnotation);
    }
}

TEST_F(Telemetry, TheGraphicLevelStaysOnLaterFrameRecords) {
    auto* t = make();
    t->UpdateTuner(3);
    frames(10);
    telemetry->flush();
    ASSERT_FALSE(telemetry->batches().empty());
    bool high = false;
    for (auto& h : telemetry->batches().back().frameTimes)
        if (h.annotation.graphic_level == sdk::Graphic::High) high = h.frames >= 10;
    EXPECT_TRUE(high);
    EXPECT_EQ(telemetry->currentAnnotation().scene, sdk::Scene::Invalid) << "the other fields stay invalid";
}

TEST_F(Telemetry, AFailedStartIsOnlyLoggedAndTheTrackerStillReturns) {
    // This has to come before make(), since the start happens within the two frames that make()
    // runs.
    telemetry->failNextStart(sdk::TelemetryResult::Error);
    engine::LogCapture log;
    auto* t = make();
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Telemetry tuner start result: ERROR (1)"));
    t->StartLoadingTracker(2);
    t->StopLoadingTracker();
    EXPECT_EQ(t->groupHandle, 0u);
}

}  // namespace
