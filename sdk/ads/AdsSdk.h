#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/ads/AdTypes.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/FullScreenAd.h"

namespace sdk {

// The advertising SDK as the game sees it. Calls come from the main thread; load results and ad
// events come back on the SDK's own thread.
class AdsSdk {
public:
    // Either an ad or an error.
    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

    // The network's published sample units: they always fill and never pay.
    static constexpr const char* kTestInterstitialUnit = "sample/interstitial";
    static constexpr const char* kTestRewardedUnit = "sample/rewarded";
    static constexpr const char* kTestBannerUnit = "sample/banner";

    virtual ~AdsSdk() = default;

    // The second network's adapter; before initialize.
    virtual void initializeMediationAdapter() = 0;
    virtual void initialize(std::function<void()> done) = 0;
    virtual void load(AdFormat format, const std::string& unitId, const AdRequest& request,
                      LoadCallback done) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, BannerPosition position) = 0;
};

}  // namespace sdk
