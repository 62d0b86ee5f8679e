#include "game/services/AdsManager.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "game/services/MainThreadJobs.h"
#include "sdk/ads/AdsSdk.h"
#include "sdk/consent/ConsentSdk.h"
#include "sdk/core/Services.h"

TONVIA_COMPONENT(AdsManager);

engine::Ref<AdsManager> AdsManager::instance;

namespace {
constexpr float kRewardedTimeout = 10;
constexpr int kFrameRate = 40;

void setActive(const engine::Ref<engine::SceneObject>& obj, bool on) {
    if (auto* o = obj.get()) o->setActive(on);
}

std::string errorLine(const sdk::AdError& e) {
    return "ErrorCode: " + std::to_string(e.code) + " | ErrorMsg: " + e.message;
}
}  // namespace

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
        .property("hasInterstitial", &AdsManager::hasInterstitial, nullptr)
        .property("interstitialLoading", &AdsManager::interstitialLoading, nullptr)
        .property("hasRewardedAd", &AdsManager::hasRewardedAd, nullptr)
        .op("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
        .op("ShowPrivacyOptionsForm", &AdsManager::ShowPrivacyOptionsForm)
        .op("ResetConsentInformation", &AdsManager::ResetConsentInformation)
        .op("GatherConsent", &AdsManager::GatherConsent)
        .op("ShowBannerAd", &AdsManager::ShowBannerAd);
}

AdsManager::AdsManager()
    : InterstitialId_android(kInterstitialUnit),
      RewardedId_android(kRewardedUnit),
      InterstitialId_ios(kInterstitialUnit),
      RewardedId_ios(kRewardedUnit) {}

void AdsManager::awake() {
    // The scene that holds the controller can be entered again; its copy must not take over.
    if (!instance) {
        instance = this;
        engine::dontDestroyOnLoad(&sceneObject());
        // At creation rather than at start: a level opened on its own makes this object while
        // it loads, and the level's own frame rate, set at its start, must win.
        engine::Time::setTargetFrameRate(kFrameRate);
        // SDK callbacks need a main-thread queue that lives as long as this object.
        if (!MainThreadJobs::wkr && !sceneObject().getComponent<MainThreadJobs>())
            sceneObject().addComponent<MainThreadJobs>();
    } else if (instance.get() != this) {
        engine::destroy(&sceneObject());
    }
}

void AdsManager::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void AdsManager::start() {
    if (instance.get() != this) return;
    auto& ads = sdk::Services::ads();
    ads.initializeMediationAdapter();
    if (ShowTestAds) {
        InterstitialId_android = InterstitialId_ios = sdk::AdsSdk::kTestInterstitialUnit;
        RewardedId_android = RewardedId_ios = sdk::AdsSdk::kTestRewardedUnit;
        setActive(testText, true);
    }
    GatherConsent();
    ads.initialize([] {});
    RequestInterstitial();
    RequestRewarded();
}

std::function<void(std::function<void(AdsManager&)>)> AdsManager::poster() {
    std::shared_ptr<JobQueue> queue = MainThreadJobs::wkr ? MainThreadJobs::wkr->jobs : nullptr;
    engine::Ref<AdsManager> self(this);
    return [queue, self](std::function<void(AdsManager&)> work) {
        if (!queue) return;
        queue->push([self, work = std::move(work)] {
            // The manager (or the whole world) may be gone by the time the SDK answers.
            if (AdsManager* m = self.get()) work(*m);
        });
    };
}

// --- consent ---

void AdsManager::RefreshConsentFlag() {
    _GDPRConsent = sdk::Services::consent().privacyOptionsRequirementStatus() ==
                   sdk::PrivacyOptionsRequirementStatus::Required;
}

void AdsManager::GatherConsent() {
    calls.push_back({"GatherConsent", {}});
    engine::Log::info("Gathering consent.");
    sdk::ConsentRequestParameters params;
    params.tagForUnderAgeOfConsent = false;
    auto post = poster();
    sdk::Services::consent().requestConsentInfoUpdate(params, [post](std::optional<sdk::ConsentError> e) {
        post([e](AdsManager& m) {
            m.RefreshConsentFlag();
            if (e) {
                engine::Log::warning("Consent update failed: " + e->message);
                return;
            }
            auto post2 = m.poster();
            sdk::Services::consent().loadAndShowConsentFormIfRequired(
                [post2](std::optional<sdk::ConsentError> fe) {
                    post2([fe](AdsManager& m2) {
                        m2.RefreshConsentFlag();
                        if (fe) engine::Log::info("GDPR Form Failed");
                    });
                });
        });
    });
}

void AdsManager::ShowPrivacyOptionsForm() {
    calls.push_back({"ShowPrivacyOptionsForm", {}});
    engine::Log::info("Showing privacy options form.");
    auto post = poster();
    sdk::Services::consent().showPrivacyOptionsForm([post](std::optional<sdk::ConsentError> e) {
        post([e](AdsManager& m) {
            m.RefreshConsentFlag();
            if (e) engine::Log::info("GDPR Form Failed");
        });
    });
}

void AdsManager::ResetConsentInformation() {
    calls.push_back({"ResetConsentInformation", {}});
    sdk::Services::consent().reset();
    RefreshConsentFlag();
}

// --- interstitial ---

void AdsManager::RequestInterstitial() {
    engine::Log::info("Loading Interstitial");
    if (interstitial) {
        interstitial->destroy();
        interstitial.reset();
    }
    interstitialLoading_ = true;
    auto post = poster();
    sdk::Services::ads().load(
        sdk::AdFormat::Interstitial, InterstitialId_android, sdk::AdRequest{},
        [post](std::shared_ptr<sdk::FullScreenAd> ad, std::optional<sdk::AdError> error) {
            post([ad, error](AdsManager& m) { m.HandleOnAdFailedToLoad(ad, error); });
        });
}

void AdsManager::HandleOnAdFailedToLoad(std::shared_ptr<sdk::FullScreenAd> ad,
                                        std::optional<sdk::AdError> error) {
    interstitialLoading_ = false;
    if (ad && !error) {
        interstitial = ad;
        auto post = poster();
        // A showing that cannot start leaves no closed event behind, so it is treated as one:
        // otherwise the spent ad would stay stored and no later run would get an interstitial.
        // Only the stored ad's end counts: a stale one must not destroy its successor.
        std::weak_ptr<sdk::FullScreenAd> weak = ad;
        auto ended = [post, weak] {
            post([weak](AdsManager& m) {
                if (auto a = weak.lock(); a && a == m.interstitial) m.HandleOnAdClosed();
            });
        };
        ad->setEvents({{}, [ended](const sdk::AdError&) { ended(); }, ended});
        const int wanted = std::exchange(interstitialWantedScene_, 0);
        if (wanted != 0 && wanted == engine::World::current().activeSceneId() && ad->canShowAd()) {
            engine::Log::info("Showing interstitial ad.");
            interstitialShowing_ = true;
            ad->show();
        }
        return;
    }
    if (_interstitialLoadTries < _maxTries) {
        ++_interstitialLoadTries;
        RequestInterstitial();
    }
}

void AdsManager::ShowInterstitialAd() {
    calls.push_back({"ShowInterstitialAd", {}});
    _interstitialLoadTries = 0;
    // One is on screen already (a finish landing after a crash asks again): leave it be.
    if (interstitialShowing_) return;
    if (interstitial && interstitial->canShowAd()) {
        interstitialWantedScene_ = 0;
        engine::Log::info("Showing interstitial ad.");
        interstitialShowing_ = true;
        interstitial->show();
        return;
    }
    // Not loaded yet (the next one is still on its way after the last closed): this run still
    // gets its ad when the load lands while its scene is up. Never blocks.
    interstitialWantedScene_ = engine::World::current().activeSceneId();
    // A network blip at start must not end interstitials for the whole run: with the retries
    // spent and nothing stored, this request starts a fresh round. A stored ad that can no
    // longer be shown (already shown, its closed event lost) is replaced the same way.
    if (!interstitialLoading_ && (!interstitial || !interstitial->canShowAd())) RequestInterstitial();
}

void AdsManager::HandleOnAdClosed() {
    interstitialShowing_ = false;
    if (interstitial) {
        interstitial->destroy();
        interstitial.reset();
    }
    RequestInterstitial();
}

// --- rewarded ---

void AdsManager::RequestRewarded() {
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    auto post = poster();
    sdk::Services::ads().load(
        sdk::AdFormat::Rewarded, RewardedId_android, sdk::AdRequest{},
        [post](std::shared_ptr<sdk::FullScreenAd> ad, std::optional<sdk::AdError> error) {
            post([ad, error](AdsManager& m) { m.HandleOnRewardedAdFailedToLoad(ad, error); });
        });
}

void AdsManager::HandleOnRewardedAdFailedToLoad(std::shared_ptr<sdk::FullScreenAd> ad,
                                                std::optional<sdk::AdError> error) {
    if (!ad || error) {
        engine::Log::error(errorLine(error.value_or(sdk::AdError{0, "no ad"})));
        return;
    }
    rewardedAd = ad;
    auto post = poster();
    ad->setEvents(
        {[post] { post([](AdsManager& m) { m.HandleRewardedAdOpening(); }); },
         [post](const sdk::AdError& e) { post([e](AdsManager& m) { m.HandleRewardedAdFailedToShow(e); }); },
         [post] { post([](AdsManager& m) { m.HandleRewardedAdClosed(); }); }});
}

void AdsManager::ShowRewarded() {
    auto post = poster();
    rewardedAd->show(
        [post](const sdk::AdReward& r) { post([r](AdsManager& m) { m.HandleUserEarnedReward(r); }); });
}

void AdsManager::ShowRewardedAd(std::function<void()> _adReward) {
    calls.push_back({"ShowRewardedAd", {}});
    // A later request replaces a reward that has not paid out yet.
    adReward = std::move(_adReward);
    if (rewardedAd && rewardedAd->canShowAd()) {
        ShowRewarded();
        return;
    }
    RequestRewarded();
    rewardEarned = false;
    startRoutine(WaitForRewardedAd());
}

engine::Routine AdsManager::WaitForRewardedAd() {
    setActive(loadingAd, true);
    float elapsed = 0;
    for (;;) {
        if (elapsed > kRewardedTimeout) break;
        if (rewardedAd && rewardedAd->canShowAd()) break;
        // Scaled time: the wait holds while the game is paused.
        elapsed += engine::Time::deltaTime();
        co_await engine::nextFrame();
    }
    if (elapsed >= kRewardedTimeout) {
        setActive(adFailed, true);
    } else {
        ShowRewarded();
        setActive(adFailed, false);
    }
    setActive(loadingAd, false);
    setActive(adClosed, false);
}

void AdsManager::HandleRewardedAdOpening() { rewardEarned = false; }

void AdsManager::HandleUserEarnedReward(const sdk::AdReward&) {
    engine::Log::info("Giving Reward");
    // Once per showing: the action is spent when it pays.
    if (auto reward = std::exchange(adReward, nullptr)) reward();
    rewardEarned = true;
    setActive(loadingAd, false);
    setActive(adFailed, false);
    setActive(adClosed, false);
    RequestRewarded();
}

void AdsManager::HandleRewardedAdClosed() {
    if (!rewardEarned) setActive(adClosed, true);
    RequestRewarded();
}

void AdsManager::HandleRewardedAdFailedToShow(const sdk::AdError& args) {
    engine::Log::error(errorLine(args));
    setActive(adFailed, true);
    RequestRewarded();
}

// --- banner ---

void AdsManager::RequestBanner() {
    if (bannerView) bannerView->destroy();
    bannerView = sdk::Services::ads().createBanner(sdk::AdsSdk::kTestBannerUnit, sdk::BannerPosition::Bottom);
    if (bannerView) bannerView->load(sdk::AdRequest{});
}

void AdsManager::ShowBannerAd() {
    calls.push_back({"ShowBannerAd", {}});
    // Nothing in the game asks for a banner; a call to show one makes it first.
    if (!bannerView) RequestBanner();
    if (bannerView) bannerView->show();
}
