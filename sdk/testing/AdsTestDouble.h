#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/AdsSdk.h"

namespace sdk {

// Ads that answer as a script says: after a delay, never, with a load error, failing to show,
// closed before the reward. Answers are timed in unscaled game seconds, so runs repeat exactly,
// and each is delivered from a thread of its own, as a real network's are.
class AdsTestDouble : public AdsSdk, public std::enable_shared_from_this<AdsTestDouble> {
public:
    AdsTestDouble();
    ~AdsTestDouble() override;

    // The installed ads SDK when it is a double; null otherwise.
    static AdsTestDouble* current();

    // Seconds from a load request to its answer; negative: never answers.
    void setLoadDelay(AdFormat format, double seconds);
    // The next `count` loads of `format` fail with `error`.
    void failNextLoads(AdFormat format, int count, AdError error);
    void failNextShow(AdError error);
    // The next showing is closed before its reward.
    void closeNextEarly();
    // Seconds an ad stays on screen before it pays (rewarded) and closes.
    void setShowSeconds(double seconds) { showSeconds_ = seconds; }
    void reset();

    int loadRequests(AdFormat f) const { return loads_[std::size_t(f)]; }
    int shows(AdFormat f) const { return shows_[std::size_t(f)]; }
    const std::string& lastUnitId(AdFormat f) const { return lastUnit_[std::size_t(f)]; }
    int bannerLoads() const { return bannerLoads_; }
    bool initialized() const { return initialized_; }
    bool mediationInitialized() const { return mediation_; }

    void initializeMediationAdapter() override;
    void initialize(std::function<void()> done) override;
    void load(AdFormat format, const std::string& unitId, const AdRequest& request,
              LoadCallback done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, BannerPosition position) override;

    // The ad's side of a showing.
    void showing(const std::shared_ptr<class TestAd>& ad, FullScreenAd::RewardCallback onReward);

private:
    void schedule(double delay, std::function<void()> fire);
    void tick(double dt);

    struct Due {
        double at;
        std::uint64_t seq;
        std::function<void()> fire;
    };
    std::vector<Due> due_;
    std::uint64_t seq_ = 0;
    double clock_ = 0;
    int tickId_ = 0;
    std::array<double, 2> loadDelay_{0, 0};
    std::array<std::deque<AdError>, 2> loadFailures_;
    std::optional<AdError> showFailure_;
    bool closeEarly_ = false;
    double showSeconds_ = 0.5;
    std::array<int, 2> loads_{0, 0};
    std::array<int, 2> shows_{0, 0};
    std::array<std::string, 2> lastUnit_;
    int bannerLoads_ = 0;
    bool initialized_ = false;
    bool mediation_ = false;
};

}  // namespace sdk
