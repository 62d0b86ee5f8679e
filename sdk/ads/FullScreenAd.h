#pragma once

#include <functional>
#include <mutex>

#include "sdk/ads/AdTypes.h"

namespace sdk {

// A loaded interstitial or rewarded ad. Its events arrive on the SDK's own thread; handlers are
// set on the main thread before show and read under a lock by whoever fires them.
class FullScreenAd {
public:
    struct Events {
        std::function<void()> opened;
        std::function<void(const AdError&)> failedToShow;
        std::function<void()> closed;
    };
    using RewardCallback = std::function<void(const AdReward&)>;

    explicit FullScreenAd(AdFormat format) : format_(format) {}
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdFormat format() const { return format_; }
    void setEvents(Events events) {
        std::lock_guard lock(mutex_);
        events_ = std::move(events);
    }

    // Main thread.
    virtual bool canShowAd() const = 0;
    // `onReward` (rewarded ads only) arrives on the SDK's thread once the reward is earned.
    virtual void show(RewardCallback onReward = {}) = 0;
    virtual void destroy() = 0;

protected:
    // Implementations fire events through these, from any thread.
    void fireOpened() const { call(&Events::opened); }
    void fireClosed() const { call(&Events::closed); }
    void fireFailedToShow(const AdError& e) const {
        std::function<void(const AdError&)> f;
        {
            std::lock_guard lock(mutex_);
            f = events_.failedToShow;
        }
        if (f) f(e);
    }

private:
    void call(std::function<void()> Events::*which) const {
        std::function<void()> f;
        {
            std::lock_guard lock(mutex_);
            f = events_.*which;
        }
        if (f) f();
    }

    AdFormat format_;
    mutable std::mutex mutex_;
    Events events_;
};

}  // namespace sdk
