#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "game/services/AdsManager.h"
#include "support/EngineFixture.h"

namespace {

class Ads : public EngineFixture {};

TEST_F(Ads, FirstControllerStaysAndACopyRemovesItself) {
    EXPECT_FALSE(AdsManager::instance);
    auto* first = engine::SceneObject::create("Ads")->addComponent<AdsManager>();
    int granted = 0;
    first->ShowRewardedAd([&] { ++granted; });
    engine::Ref<engine::SceneObject> copy(engine::SceneObject::create("Ads"));
    copy->addComponent<AdsManager>();
    frame();
    EXPECT_FALSE(copy);
    ASSERT_EQ(AdsManager::instance.get(), first);
    ASSERT_TRUE(first->adReward);
    first->adReward();
    EXPECT_EQ(granted, 1) << "the first keeps its reward action";
}

TEST_F(Ads, RequestsAreRecorded) {
    auto* ads = engine::SceneObject::create("Ads")->addComponent<AdsManager>();
    ads->_interstitialLoadTries = 3;
    ads->ShowInterstitialAd();
    EXPECT_EQ(ads->_interstitialLoadTries, 0) << "a show request allows fresh load retries";
    int first = 0, second = 0;
    ads->ShowRewardedAd([&] { ++first; });
    ads->ShowRewardedAd([&] { ++second; });
    ads->adReward();
    EXPECT_EQ(first, 0) << "a later request replaces a reward not yet paid";
    EXPECT_EQ(second, 1);
    ads->ShowPrivacyOptionsForm();
    ads->GatherConsent();
    ads->ResetConsentInformation();
    ads->ShowBannerAd();
    EXPECT_EQ(ads->calls, (std::vector<ServiceCall>{{"ShowInterstitialAd", {}},
                                                    {"ShowRewardedAd", {}},
                                                    {"ShowRewardedAd", {}},
                                                    {"ShowPrivacyOptionsForm", {}},
                                                    {"GatherConsent", {}},
                                                    {"ResetConsentInformation", {}},
                                                    {"ShowBannerAd", {}}}));
    EXPECT_FALSE(ads->HasGDPRConsent());
    ads->_GDPRConsent = true;
    EXPECT_TRUE(ads->HasGDPRConsent());
}

}  // namespace
