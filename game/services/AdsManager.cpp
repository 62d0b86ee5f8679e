#include "game/services/AdsManager.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

TONVIA_COMPONENT(AdsManager);

engine::Ref<AdsManager> AdsManager::instance;

void AdsManager::describe(engine::TypeBuilder<AdsManager>& t) {
    t.field("ShowTestAds", &AdsManager::ShowTestAds)
        .field("testText", &AdsManager::testText)
        .field("loadingAd", &AdsManager::loadingAd)
        .field("adFailed", &AdsManager::adFailed)
        .field("adClosed", &AdsManager::adClosed)
        .field("InterstitialId_android", &AdsManager::InterstitialId_android)
        .field("RewardedId_android", &AdsManager::RewardedId_android)
        .field("InterstitialId_ios", &AdsManager::InterstitialId_ios)
        .field("RewardedId_ios", &AdsManager::RewardedId_ios)
        .field("rewardEarned", &AdsManager::rewardEarned)
        .field("_interstitialLoadTries", &AdsManager::_interstitialLoadTries)
        .field("_maxTries", &AdsManager::_maxTries)
        .field("_GDPRConsent", &AdsManager::_GDPRConsent)
        .property("HasGDPRConsent", &AdsManager::HasGDPRConsent, nullptr)
        .op("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
        .op("ShowPrivacyOptionsForm", &AdsManager::ShowPrivacyOptionsForm)
        .op("ResetConsentInformation", &AdsManager::ResetConsentInformation)
        .op("GatherConsent", &AdsManager::GatherConsent)
        .op("ShowBannerAd", &AdsManager::ShowBannerAd);
}

void AdsManager::awake() {
    // The scene that holds the controller can be entered again; its copy must not take over.
    if (!instance) {
        instance = this;
        engine::dontDestroyOnLoad(&sceneObject());
    } else if (instance.get() != this) {
        engine::destroy(&sceneObject());
    }
}

void AdsManager::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void AdsManager::ShowInterstitialAd() {
    _interstitialLoadTries = 0;
    calls.push_back({"ShowInterstitialAd", {}});
}

void AdsManager::ShowRewardedAd(std::function<void()> _adReward) {
    // A later request replaces a reward that has not paid out yet.
    adReward = std::move(_adReward);
    rewardEarned = false;
    calls.push_back({"ShowRewardedAd", {}});
}

void AdsManager::ShowPrivacyOptionsForm() { calls.push_back({"ShowPrivacyOptionsForm", {}}); }

void AdsManager::ResetConsentInformation() { calls.push_back({"ResetConsentInformation", {}}); }

void AdsManager::GatherConsent() { calls.push_back({"GatherConsent", {}}); }

void AdsManager::ShowBannerAd() { calls.push_back({"ShowBannerAd", {}}); }
