#pragma once

#include <memory>

#include "sdk/ads/AdsSdk.h"
#include "sdk/core/WorkerThread.h"

namespace sdk {

// House ads: every load fills after a short network-like pause, answered on the SDK's own
// thread; a showing is a full-screen overlay with a countdown in the window.
class DesktopAds : public AdsSdk, public std::enable_shared_from_this<DesktopAds> {
public:
    static constexpr double kLoadSeconds = 0.4;
    static constexpr const char* kTemplate = "sdk/HouseAd";

    // Offline (screenshots): every load fails as with no network, so no ad ever shows.
    explicit DesktopAds(bool offline = false) : offline_(offline) {}

    void initializeMediationAdapter() override;
    void initialize(std::function<void()> done) override;
    void load(AdFormat format, const std::string& unitId, const AdRequest& request,
              LoadCallback done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, BannerPosition position) override;

    WorkerThread& worker() { return worker_; }

private:
    bool offline_ = false;
    WorkerThread worker_;
};

}  // namespace sdk
