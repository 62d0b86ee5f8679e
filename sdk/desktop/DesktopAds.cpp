/*
 * Plays house ads built from a template in the game's own window. A load hands out an ad object
 * through the worker thread, show puts the overlay up, and the overlay's one answer is turned into
 * reward and closing events. Ad callbacks are posted to the worker, so listeners must not expect
 * them on the main thread.
 */
#include "sdk/desktop/DesktopAds.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/AssetCache.h"
#include "engine/data/Template.h"
#include "engine/log/Log.h"
#include "sdk/desktop/HouseAdOverlay.h"

namespace sdk {

namespace {

// One ad for one showing. It refers to its DesktopAds weakly, so an ad that a caller still holds
// does not keep the SDK and its thread alive.
class HouseAd : public FullScreenAd, public std::enable_shared_from_this<HouseAd> {
public:
    HouseAd(AdFormat f, std::weak_ptr<DesktopAds> owner) : FullScreenAd(f), owner_(std::move(owner)) {}

    bool canShowAd() const override { return !shown_ && !destroyed_; }
    void destroy() override {
        destroyed_ = true;
        if (auto* o = overlay_.get()) o->close();
    }

    void show(RewardCallback onReward) override {
        auto owner = owner_.lock();
        // A second show, a show after destroy, or one after the SDK is gone does nothing and fires
        // no event.
        if (!canShowAd() || !owner) return;
        shown_ = true;
        // The overlay's callback and the posted work hold this, so the ad lives until they are
        // done even if the caller drops it.
        auto self = shared_from_this();
        std::weak_ptr<DesktopAds> weakOwner = owner_;
        std::string error;
        auto t = engine::AssetCache::instance().load<engine::Template>(DesktopAds::kTemplate, error);
        engine::SceneObject* obj = t ? engine::instantiate(t) : nullptr;
        HouseAdOverlay* overlay = obj ? obj->getComponent<HouseAdOverlay>() : nullptr;
        if (!overlay) {
            engine::Log::error("house ad: " +
                               (error.empty() ? std::string("no HouseAdOverlay in the template") : error));
            // shown_ is already set, so an ad that failed to show cannot be tried again; a new
            // load is needed.
            owner->worker().post([self] { self->fireFailedToShow({1, "the house ad could not be shown"}); });
            return;
        }
        // Over every scene change, as a phone's ad activity is.
        engine::dontDestroyOnLoad(obj);
        overlay->rewarded = format() == AdFormat::Rewarded;
        overlay_ = overlay;
        overlay->onDone = [self, weakOwner, onReward](bool finished) {
            auto o = weakOwner.lock();
            if (!o) return;
            // Both are needed: a rewarded ad closed early pays nothing, and neither does another
            // format watched to its end.
            const bool pays = finished && self->format() == AdFormat::Rewarded;
            // Reward and closing go in one piece of work, so a listener has the reward before it
            // hears that the ad closed.
            o->worker().post([self, pays, onReward] {
                if (pays && onReward) onReward(AdReward{"Reward", 1});
                self->fireClosed();
            });
        };
        owner->worker().post([self] { self->fireOpened(); });
    }

private:
    std::weak_ptr<DesktopAds> owner_;
    engine::Ref<HouseAdOverlay> overlay_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class LoggedBanner : public BannerView {
public:
    void load(const AdRequest&) override { engine::Log::info("Banner: loaded (house banner)"); }
    void show() override { engine::Log::info("Banner: shown at the bottom of the screen"); }
    void hide() override {}
    void destroy() override {}
};

}  // namespace

void DesktopAds::initializeMediationAdapter() {}

void DesktopAds::initialize(std::function<void()> done) {
    if (done) worker_.post(std::move(done));
}

void DesktopAds::load(AdFormat format, const std::string&, const AdRequest&, LoadCallback done) {
    if (!done) return;
    if (offline_) {
        // Fails without the 0.4 second pause of a filled load, but still on the worker.
        worker_.post([done] { done(nullptr, AdError{2, "offline: no network"}); });
        return;
    }
    // weak_from_this needs a DesktopAds owned by a shared_ptr. Otherwise the ad gets an empty
    // owner and its show does nothing.
    auto ad = std::make_shared<HouseAd>(format, weak_from_this());
    worker_.post([done, ad] { done(ad, std::nullopt); }, kLoadSeconds);
}

std::shared_ptr<BannerView> DesktopAds::createBanner(const std::string&, BannerPosition) {
    return std::make_shared<LoggedBanner>();
}

}  // namespace sdk
