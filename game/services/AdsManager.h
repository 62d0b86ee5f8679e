#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/ServiceCall.h"
#include "sdk/ads/AdTypes.h"

namespace engine {
template <class T>
class TypeBuilder;
class SceneObject;
}  // namespace engine

namespace sdk {
class BannerView;
class FullScreenAd;
struct ConsentError;
}  // namespace sdk

class JobQueue;

// The one advertising controller; it lives for the whole process on a persistent object that
// also carries the job queue, the analytics and the review components. Callers check
// `instance` first.
class AdsManager : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<AdsManager>& t);

    // The live controller; empty when none exists.
    static engine::Ref<AdsManager> instance;

    // The reward of the latest rewarded request; run once the player has earned it.
    std::function<void()> adReward;
    std::shared_ptr<sdk::BannerView> bannerView;
    std::shared_ptr<sdk::FullScreenAd> interstitial;
    std::shared_ptr<sdk::FullScreenAd> rewardedAd;
    bool ShowTestAds = false;
    engine::Ref<engine::SceneObject> testText;
    engine::Ref<engine::SceneObject> loadingAd;
    engine::Ref<engine::SceneObject> adFailed;
    engine::Ref<engine::SceneObject> adClosed;
    std::string InterstitialId_android;
    std::string RewardedId_android;
    std::string InterstitialId_ios;
    std::string RewardedId_ios;
    bool rewardEarned = false;
    int _interstitialLoadTries = 0;
    int _maxTries = 3;
    bool _GDPRConsent = false;

    // The game's own account; the units are configuration.
    static constexpr const char* kInterstitialUnit = "tonvia/interstitial-end-of-run";
    static constexpr const char* kRewardedUnit = "tonvia/rewarded-items";

    // Every request the game made, oldest first.
    std::vector<ServiceCall> calls;

    AdsManager();

    bool HasGDPRConsent() const { return _GDPRConsent; }

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Returns at once; never blocks the run.
    void ShowInterstitialAd();
    // `_adReward` runs on the main thread, at most once, only after the reward is earned.
    void ShowRewardedAd(std::function<void()> _adReward);
    void ShowPrivacyOptionsForm();
    void ResetConsentInformation();
    void GatherConsent();
    void ShowBannerAd();

    // SDK results, on the main thread (the SDK's threads queue them on MainThreadJobs).
    void HandleOnAdFailedToLoad(std::shared_ptr<sdk::FullScreenAd> ad, std::optional<sdk::AdError> error);
    void HandleOnAdClosed();
    void HandleOnRewardedAdFailedToLoad(std::shared_ptr<sdk::FullScreenAd> ad,
                                        std::optional<sdk::AdError> error);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const sdk::AdError& args);
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const sdk::AdReward& args);

    bool interstitialLoading() const { return interstitialLoading_; }
    bool hasInterstitial() const { return bool(interstitial); }
    bool hasRewardedAd() const { return bool(rewardedAd); }

private:
    void RequestInterstitial();
    void RequestRewarded();
    void RequestBanner();
    void ShowRewarded();
    void RefreshConsentFlag();
    engine::Routine WaitForRewardedAd();
    // Wraps work for an SDK thread: it runs on the main thread, and only while this manager lives.
    std::function<void(std::function<void(AdsManager&)>)> poster();

    bool interstitialLoading_ = false;
    // The scene whose run asked for an interstitial that was not loaded yet (0: none): the ad
    // shows when it arrives, unless that scene has been left (a new run must not be covered).
    int interstitialWantedScene_ = 0;
    bool interstitialShowing_ = false;
};
