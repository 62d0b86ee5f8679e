#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/ServiceCall.h"

namespace engine {
template <class T>
class TypeBuilder;
class SceneObject;
}  // namespace engine

// The one advertising controller; it lives for the whole process on a persistent object that
// also carries the analytics and review components. Callers check `instance` first.
class AdsManager : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<AdsManager>& t);

    // The live controller; empty when none exists.
    static engine::Ref<AdsManager> instance;

    // The reward of the latest rewarded request; run once the player has earned it.
    std::function<void()> adReward;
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

    // Every request, oldest first.
    std::vector<ServiceCall> calls;

    bool HasGDPRConsent() const { return _GDPRConsent; }

    void awake() override;
    void onDestroy() override;

    // Returns at once; never blocks the run.
    void ShowInterstitialAd();
    // `_adReward` runs on the main thread, at most once, only after the reward is earned.
    void ShowRewardedAd(std::function<void()> _adReward);
    void ShowPrivacyOptionsForm();
    void ResetConsentInformation();
    void GatherConsent();
    void ShowBannerAd();
};
