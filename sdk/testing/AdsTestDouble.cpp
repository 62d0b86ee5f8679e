/*
 * Plays an ad network for tests: load, show and initialization requests become callbacks queued
 * with a due time, and a per-frame tick advances the clock and fires those that are due. Scripted
 * failures, delays and early closes are read when the request is made, not when its answer fires,
 * so they must be set beforehand. An ad handed out by a load calls back into the double when
 * shown, and the double queues its events. Controls and counters are also registered by name for
 * scripts.
 */
#include "sdk/testing/AdsTestDouble.h"

#include <algorithm>

#include "engine/core/StaticRegistry.h"
#include "engine/log/Log.h"
#include "sdk/core/FrameTicker.h"
#include "sdk/core/Services.h"
#include "sdk/testing/AnswerThread.h"

namespace sdk {

// Good for one showing: once shown or destroyed it cannot be shown again. The using lines make the
// firing methods public, so that the double can raise the ad's events.
class TestAd : public FullScreenAd, public std::enable_shared_from_this<TestAd> {
public:
    TestAd(AdFormat f, std::weak_ptr<AdsTestDouble> owner) : FullScreenAd(f), owner_(std::move(owner)) {}
    bool canShowAd() const override { return !shown_ && !destroyed_; }
    void show(RewardCallback onReward) override {
        if (!canShowAd()) return;
        // Set before the double decides the outcome, so an ad whose showing fails is spent too. A
        // second call returns above, with no count and no callback.
        shown_ = true;
        if (auto o = owner_.lock()) o->showing(shared_from_this(), std::move(onReward));
    }
    void destroy() override { destroyed_ = true; }
    using FullScreenAd::fireClosed;
    using FullScreenAd::fireFailedToShow;
    using FullScreenAd::fireOpened;

private:
    // Weak because queued answers hold ads: an owning pointer would close a cycle from the double
    // through its queue to the ad and back.
    std::weak_ptr<AdsTestDouble> owner_;
    bool shown_ = false;
    bool destroyed_ = false;
};

namespace {

class TestBanner : public BannerView {
public:
    explicit TestBanner(int& loads) : loads_(loads) {}
    void load(const AdRequest&) override { ++loads_; }
    void show() override {}
    void hide() override {}
    void destroy() override {}

private:
    // Refers to the double's own counter, so its banners add to one total, and the double must
    // outlive their loads.
    int& loads_;
};

std::optional<AdFormat> formatArg(const std::string& name) {
    auto f = adFormatFromName(name);
    if (!f) engine::Log::error("AdsTestDouble: unknown ad format '" + name + "' (interstitial or rewarded)");
    return f;
}

void registerStatics() {
    using engine::StaticRegistry;
    StaticRegistry::op(
        "AdsTestDouble.setLoadDelay", +[](std::string format, float seconds) {
            auto f = formatArg(format);
            if (auto* d = AdsTestDouble::current(); d && f) d->setLoadDelay(*f, seconds);
        });
    StaticRegistry::op(
        "AdsTestDouble.failNextLoads", +[](std::string format, int count, int code, std::string msg) {
            auto f = formatArg(format);
            if (auto* d = AdsTestDouble::current(); d && f) d->failNextLoads(*f, count, {code, msg});
        });
    StaticRegistry::op(
        "AdsTestDouble.failNextShow", +[](int code, std::string msg) {
            if (auto* d = AdsTestDouble::current()) d->failNextShow({code, msg});
        });
    StaticRegistry::op(
        "AdsTestDouble.closeNextEarly", +[] {
            if (auto* d = AdsTestDouble::current()) d->closeNextEarly();
        });
    StaticRegistry::op(
        "AdsTestDouble.setShowSeconds", +[](float s) {
            if (auto* d = AdsTestDouble::current()) d->setShowSeconds(s);
        });
    // Read-only fields, so scripts can "expect" them.
    auto count = [](int (AdsTestDouble::*what)(AdFormat) const, AdFormat f) {
        // Looks the double up at each read. -1 means that no double is installed, which a script
        // can tell from 0, no requests yet.
        return [what, f] {
            auto* d = AdsTestDouble::current();
            return d ? (d->*what)(f) : -1;
        };
    };
    StaticRegistry::readOnly("AdsTestDouble.interstitialLoads",
                             count(&AdsTestDouble::loadRequests, AdFormat::Interstitial));
    StaticRegistry::readOnly("AdsTestDouble.rewardedLoads",
                             count(&AdsTestDouble::loadRequests, AdFormat::Rewarded));
    StaticRegistry::readOnly("AdsTestDouble.interstitialShows",
                             count(&AdsTestDouble::shows, AdFormat::Interstitial));
    StaticRegistry::readOnly("AdsTestDouble.rewardedShows", count(&AdsTestDouble::shows, AdFormat::Rewarded));
    StaticRegistry::readOnly("AdsTestDouble.lastInterstitialUnit", [] {
        auto* d = AdsTestDouble::current();
        return d ? d->lastUnitId(AdFormat::Interstitial) : std::string();
    });
    StaticRegistry::readOnly("AdsTestDouble.lastRewardedUnit", [] {
        auto* d = AdsTestDouble::current();
        return d ? d->lastUnitId(AdFormat::Rewarded) : std::string();
    });
}

}  // namespace
TONVIA_STATICS(AdsTestDouble, registerStatics);

// The callback holds a bare `this`, so the destructor has to remove it. The double must be owned
// by a shared_ptr: otherwise weak_from_this gives its ads an empty owner, and showing them does
// nothing.
AdsTestDouble::AdsTestDouble() {
    tickId_ = FrameTicker::add([this](double dt) { tick(dt); });
}

AdsTestDouble::~AdsTestDouble() { FrameTicker::remove(tickId_); }

AdsTestDouble* AdsTestDouble::current() {
    auto* d = dynamic_cast<AdsTestDouble*>(&Services::ads());
    if (!d) engine::Log::error("AdsTestDouble: the ads SDK in use is not the test double");
    return d;
}

void AdsTestDouble::setLoadDelay(AdFormat format, double seconds) {
    loadDelay_[std::size_t(format)] = seconds;
}

// Appends to what is already queued: a call with 2 and then one with 1 make three loads fail, in
// that order.
void AdsTestDouble::failNextLoads(AdFormat format, int count, AdError error) {
    for (int i = 0; i < count; ++i) loadFailures_[std::size_t(format)].push_back(error);
}

void AdsTestDouble::failNextShow(AdError error) { showFailure_ = std::move(error); }

void AdsTestDouble::closeNextEarly() { closeEarly_ = true; }

// Answers still queued are dropped and never arrive. The clock, the sequence number and the
// initialization flags stay; due times are set relative to the clock, so it need not restart.
void AdsTestDouble::reset() {
    due_.clear();
    loadDelay_ = {0, 0};
    loadFailures_ = {};
    showFailure_.reset();
    closeEarly_ = false;
    showSeconds_ = 0.5;
    loads_ = {0, 0};
    shows_ = {0, 0};
    lastUnit_ = {};
    bannerLoads_ = 0;
}

void AdsTestDouble::initializeMediationAdapter() { mediation_ = true; }

void AdsTestDouble::initialize(std::function<void()> done) {
    initialized_ = true;
    if (done) schedule(0, std::move(done));
}

void AdsTestDouble::load(AdFormat format, const std::string& unitId, const AdRequest&, LoadCallback done) {
    const auto i = std::size_t(format);
    ++loads_[i];
    lastUnit_[i] = unitId;
    // A load without a callback is counted, but uses up no scripted failure.
    if (!done) return;
    std::function<void()> answer;
    if (!loadFailures_[i].empty()) {
        AdError e = loadFailures_[i].front();
        loadFailures_[i].pop_front();
        answer = [done, e] { done(nullptr, e); };
    } else {
        auto ad = std::make_shared<TestAd>(format, weak_from_this());
        answer = [done, ad] { done(ad, std::nullopt); };
    }
    // Checked after the failure was taken from its queue, so an unanswered load still uses one up.
    // Changing the delay later does not bring this answer back.
    if (loadDelay_[i] < 0) return;  // the network never answers
    schedule(loadDelay_[i], std::move(answer));
}

std::shared_ptr<BannerView> AdsTestDouble::createBanner(const std::string&, BannerPosition) {
    return std::make_shared<TestBanner>(bannerLoads_);
}

void AdsTestDouble::showing(const std::shared_ptr<TestAd>& ad, FullScreenAd::RewardCallback onReward) {
    ++shows_[std::size_t(ad->format())];
    // A failed showing counts as a show and returns before the early-close flag is read, which
    // therefore waits for the next showing that opens.
    if (showFailure_) {
        AdError e = *showFailure_;
        showFailure_.reset();
        schedule(0, [ad, e] { ad->fireFailedToShow(e); });
        return;
    }
    schedule(0, [ad] { ad->fireOpened(); });
    const bool early = std::exchange(closeEarly_, false);
    const bool pays = !early && ad->format() == AdFormat::Rewarded;
    // An early close takes just as long as a full showing; it only withholds the reward. The
    // reward comes before the closed event, so a listener knows the outcome by then.
    schedule(showSeconds_, [ad, pays, onReward] {
        if (pays && onReward) onReward(AdReward{"Reward", 1});
        ad->fireClosed();
    });
}

void AdsTestDouble::schedule(double delay, std::function<void()> fire) {
    due_.push_back({clock_ + std::max(0.0, delay), seq_++, std::move(fire)});
    FrameTicker::ensure();
}

void AdsTestDouble::tick(double dt) {
    clock_ += dt;
    std::vector<Due> ready;
    for (auto it = due_.begin(); it != due_.end();) {
        // The tolerance absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, and an
        // answer due at 1.0 must still fire on the tenth.
        if (it->at <= clock_ + 1e-9) {
            ready.push_back(std::move(*it));
            it = due_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(ready.begin(), ready.end(), [](const Due& a, const Due& b) { return a.seq < b.seq; });
    // Due entries left the queue before this loop, so a callback may schedule more without
    // disturbing it; even a zero delay then waits for the next tick. Within one tick the order is
    // that of the requests, not of the due times.
    for (auto& d : ready) AnswerThread::run(d.fire);
}

}  // namespace sdk
