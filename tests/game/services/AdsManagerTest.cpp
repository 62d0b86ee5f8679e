/*
 * Runs the ads manager against simulated ad and consent services. Load delays and failures are set
 * before the frame that starts the manager, because that is when it requests its first ads; the
 * test then steps time and checks rewards, panels and request counts. The cases cover the single
 * instance, the ten-second wait for a rewarded ad, reloading after an interstitial, and answers
 * that come too late.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "game/services/MainThreadJobs.h"
#include "game/services/ServicesFixture.h"
#include "sdk/ads/FullScreenAd.h"

namespace {

using sdk::AdFormat;

class Ads : public ServicesFixture {};

TEST_F(Ads, ACopyRemovesItselfAndTheFirstKeepsItsAdsAndReward) {
    AdsManager* first = makeAds();
    frames(3);
    ASSERT_TRUE(first->interstitial && first->rewardedAd) << "both preloaded at start";
    auto storedInterstitial = first->interstitial;
    // A negative delay means no answer ever comes. With the preloaded ad dropped as well, the
    // request below stays open and its reward is still pending when the copy appears.
    ads->setLoadDelay(AdFormat::Rewarded, -1);
    first->rewardedAd.reset();
    int granted = 0;
    first->ShowRewardedAd([&] { ++granted; });
    engine::Ref<engine::SceneObject> copy(engine::SceneObject::create("AdsManager"));
    copy->addComponent<AdsManager>();
    frame();
    EXPECT_FALSE(copy);
    ASSERT_EQ(AdsManager::instance.get(), first);
    EXPECT_EQ(first->interstitial, storedInterstitial);
    ASSERT_TRUE(first->adReward) << "the first keeps its reward action";
    // The one request is the first manager's own preload.
    EXPECT_EQ(ads->loadRequests(AdFormat::Interstitial), 1) << "the copy requested nothing";
}

// What the player sees for each way a rewarded request can go.
struct RewardedCase {
    const char* name;
    double loadDelay;  // of every rewarded load, from the start; negative: never
    bool closeEarly;
    bool failShow;
    double after;  // seconds of play after the request
    int granted;
    bool loading, failed, closed;
    // Differs from granted only for a load still under way at the first check: StillLoadingAt2s
    // has paid 0 by then and 1 in the end.
    int eventually;  // granted once everything has settled
};

class Rewarded : public Ads, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(Rewarded, PaysOnlyWhenEarned) {
    const RewardedCase& c = GetParam();
    ads->setLoadDelay(AdFormat::Rewarded, c.loadDelay);
    if (c.closeEarly) ads->closeNextEarly();
    if (c.failShow) ads->failNextShow({7, "cannot show"});
    engine::LogCapture log;
    AdsManager* m = makeAds();
    // Starts the manager, so its preload is under way before the player asks for an ad.
    frame();
    int granted = 0;
    m->ShowRewardedAd([&] { ++granted; });
    seconds(c.after);
    EXPECT_EQ(granted, c.granted);
    EXPECT_EQ(active(loadingAd), c.loading);
    EXPECT_EQ(active(adFailed), c.failed);
    EXPECT_EQ(active(adClosed), c.closed);
    if (c.failShow) {
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "ErrorCode: 7 | ErrorMsg: cannot show"));
    }
    // Longer than the ten-second wait, so by now an open request has either paid or timed out.
    seconds(15);
    EXPECT_EQ(granted, c.eventually) << "never paid twice, never paid after a timeout";
}

// With a 3 s load the loading panel shows at 2 s, and the reward is paid by 4 s. NeverArrives is
// checked at 10.2 s, just past the wait, when the failure panel has replaced the loading one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rewarded,
    ::testing::Values(RewardedCase{"Ready", 0, false, false, 1, 1, false, false, false, 1},
                      RewardedCase{"StillLoadingAt2s", 3, false, false, 2, 0, true, false, false, 1},
                      RewardedCase{"ArrivesAfter3s", 3, false, false, 4, 1, false, false, false, 1},
                      RewardedCase{"NeverArrives", -1, false, false, 10.2, 0, false, true, false, 0},
                      RewardedCase{"ClosedEarly", 0, true, false, 1, 0, false, false, true, 0},
                      RewardedCase{"FailsToShow", 0, false, true, 1, 0, false, true, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ads, TheTenSecondWaitHoldsWhileTheGameIsPaused) {
    ads->setLoadDelay(AdFormat::Rewarded, -1);
    AdsManager* m = makeAds();
    frame();
    // The wait runs on scaled time: 20 s of frames at scale 0 add nothing to it, so after the
    // resume the full ten seconds still have to pass.
    engine::Time::setTimeScale(0);
    m->ShowRewardedAd([] {});
    seconds(20);
    EXPECT_TRUE(active(loadingAd));
    EXPECT_FALSE(active(adFailed));
    engine::Time::setTimeScale(1);
    seconds(10.5);
    EXPECT_TRUE(active(adFailed));
}

TEST_F(Ads, ALaterRequestReplacesARewardNotYetPaid) {
    ads->setLoadDelay(AdFormat::Rewarded, 1);
    AdsManager* m = makeAds();
    frame();
    int first = 0, second = 0;
    m->ShowRewardedAd([&] { ++first; });
    // Only one reward action is held at a time. This call replaces the first, and the ad that
    // loads after 1 s pays the second alone.
    m->ShowRewardedAd([&] { ++second; });
    seconds(3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(Ads, TestUnitsReplaceEveryIdAndShowTheMarker) {
    AdsManager* m = makeAds();
    // Must be set before the first frame, since the manager picks its unit ids when it starts.
    m->ShowTestAds = true;
    frame();
    EXPECT_EQ(ads->lastUnitId(AdFormat::Interstitial), sdk::AdsSdk::kTestInterstitialUnit);
    EXPECT_EQ(ads->lastUnitId(AdFormat::Rewarded), sdk::AdsSdk::kTestRewardedUnit);
    EXPECT_EQ(m->InterstitialId_ios, sdk::AdsSdk::kTestInterstitialUnit);
    EXPECT_TRUE(active(testText));
}

TEST_F(Ads, ProductionUnitsWithoutTestAds) {
    makeAds();
    frame();
    EXPECT_EQ(ads->lastUnitId(AdFormat::Interstitial), AdsManager::kInterstitialUnit);
    EXPECT_FALSE(active(testText));
}

TEST_F(Ads, InterstitialShowsAndTheNextOneLoadsWhenItCloses) {
    AdsManager* m = makeAds();
    frames(3);
    ASSERT_TRUE(m->interstitial);
    m->ShowInterstitialAd();
    EXPECT_EQ(ads->shows(AdFormat::Interstitial), 1);
    seconds(1);
    // One request from the preload and one made when the shown ad closed.
    EXPECT_EQ(ads->loadRequests(AdFormat::Interstitial), 2);
    EXPECT_TRUE(m->interstitial && m->interstitial->canShowAd());
}

TEST_F(Ads, AnAnswerAfterTheManagerIsGoneDoesNothing) {
    ads->setLoadDelay(AdFormat::Rewarded, 1);
    ads->setLoadDelay(AdFormat::Interstitial, 1);
    AdsManager* m = makeAds();
    frame();
    // Both loads are still open at this point. Their answers fall due during the 2 s below, and
    // the job runner must not come into being for a manager that is gone.
    engine::destroy(&m->sceneObject());
    frame();
    // After this frame m points to a destroyed component and must not be used.
    ASSERT_FALSE(AdsManager::instance);
    seconds(2);
    EXPECT_FALSE(MainThreadJobs::wkr);
}

TEST_F(Ads, AFailedConsentFormIsOnlyLogged) {
    consent->setRequired(true);
    consent->failNextForm({4, "form broke"});
    engine::LogCapture log;
    AdsManager* m = makeAds();
    frames(3);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Gathering consent."));
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "GDPR Form Failed"));
    // A broken form is no refusal: HasGDPRConsent still answers true, and the preload has gone
    // ahead.
    EXPECT_TRUE(m->HasGDPRConsent());
    EXPECT_TRUE(m->interstitial) << "ads never wait for consent";
}

}  // namespace
