/*
 * Gives a working object for each of six services when the program has installed no real one, so
 * callers need no null check. Callbacks that are passed in get their answer on the caller's own
 * thread before the method returns. Calls with a result return a fixed failure or neutral value.
 * The objects hold no state beyond a warning flag, apart from the app that the analytics one hands
 * out.
 */
#include "sdk/core/NullServices.h"

#include <atomic>
#include <string>

#include "engine/log/Log.h"
#include "sdk/ads/AdsSdk.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/consent/ConsentSdk.h"
#include "sdk/review/ReviewManager.h"
#include "sdk/share/ShareSheet.h"
#include "sdk/telemetry/TelemetryTuner.h"

namespace sdk {

namespace {

// Once per service and process.
void sayMissing(std::atomic<bool>& said, const char* service) {
    // exchange returns the earlier value, so when two threads make the first call together just
    // one of them sees false and writes the warning.
    if (!said.exchange(true))
        engine::Log::warning(std::string("no ") + service + " service is installed; its calls do nothing");
}

// Handed out by NullAds::createBanner so that the caller gets an object it can call, not a null
// pointer.
class NullBanner final : public BannerView {
public:
    void load(const AdRequest&) override {}
    void show() override {}
    void hide() override {}
    void destroy() override {}
};

// Initialization reports done, but a load after it fails. A caller therefore gets through its
// startup and meets the missing service at the first load.
class NullAds final : public AdsSdk {
public:
    void initializeMediationAdapter() override { sayMissing(said_, "ads"); }
    void initialize(std::function<void()> done) override {
        sayMissing(said_, "ads");
        // Runs before initialize returns, so the caller must have its own state ready before it
        // calls.
        if (done) done();
    }
    void load(AdFormat, const std::string&, const AdRequest&, LoadCallback done) override {
        sayMissing(said_, "ads");
        // A null ad together with an error is the failed form of the answer. The callback must
        // look at the ad before using it.
        if (done) done(nullptr, AdError{3, "no ads service"});
    }
    std::shared_ptr<BannerView> createBanner(const std::string&, BannerPosition) override {
        sayMissing(said_, "ads");
        return std::make_shared<NullBanner>();
    }

private:
    std::atomic<bool> said_{false};
};

// The update fails and no form ever opens, yet both form methods still answer their callback, so a
// startup that waits for it goes on.
class NullConsent final : public ConsentSdk {
public:
    void requestConsentInfoUpdate(const ConsentRequestParameters&, Done done) override {
        sayMissing(said_, "consent");
        if (done) done(ConsentError{1, "no consent service"});
    }
    void loadAndShowConsentFormIfRequired(Done dismissed) override {
        // No error here: with no form required, there is nothing to dismiss and the caller may
        // continue. The privacy form below answers with an error instead, because it was asked for
        // outright.
        if (dismissed) dismissed(std::nullopt);
    }
    void showPrivacyOptionsForm(Done dismissed) override {
        if (dismissed) dismissed(ConsentError{1, "no consent service"});
    }
    void reset() override {}
    PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const override {
        // Constant, so it stays the same before and after an update and after reset.
        return PrivacyOptionsRequirementStatus::NotRequired;
    }

private:
    std::atomic<bool> said_{false};
};

class NullAnalytics final : public AnalyticsSdk {
public:
    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override {
        sayMissing(said_, "analytics");
        // Tells the caller that the dependency check failed, before this call returns.
        if (done) done(DependencyStatus::UnavailableMissing);
    }
    // Points into this object, so the pointer is good only as long as the service itself lives.
    AnalyticsApp* defaultApp() override { return &app_; }
    void logEvent(const std::string&, const std::string&, const std::string&) override {
        sayMissing(said_, "analytics");
    }

private:
    std::atomic<bool> said_{false};
    AnalyticsApp app_{"none"};
};

// start fails with Error and the calls that need a started tuner say NotInitialized, the same
// order of answers as a tuner whose start never succeeded. Only start writes the warning.
class NullTelemetry final : public TelemetryTuner {
public:
    TelemetryResult start(const FidelityParams&) override { return missing(); }
    void setUploadCallback(std::function<void(const std::string&)>) override {}
    TelemetryResult setCurrentAnnotation(const Annotation&) override {
        return TelemetryResult::NotInitialized;
    }
    TelemetryResult startLoadingGroup(const LoadingTimeMetadata&, const Annotation*,
                                      LoadingHandle&) override {
        // The handle is left as the caller passed it in, so its value means nothing after this
        // result.
        return TelemetryResult::NotInitialized;
    }
    TelemetryResult stopLoadingGroup(LoadingHandle) override { return TelemetryResult::NotInitialized; }
    TelemetryResult startRecordingLoadingTime(const LoadingTimeMetadata&, const Annotation&,
                                              LoadingHandle&) override {
        return TelemetryResult::NotInitialized;
    }
    TelemetryResult stopRecordingLoadingTime(LoadingHandle) override {
        return TelemetryResult::NotInitialized;
    }
    void recordFrame(double) override {}
    void flush() override {}

private:
    TelemetryResult missing() {
        sayMissing(said_, "telemetry");
        return TelemetryResult::Error;
    }
    std::atomic<bool> said_{false};
};

// An operation that is finished and failed from the moment it is made. A caller that polls isDone
// leaves its loop at the first look and must then check error before it takes the result.
template <class R>
class FailedReviewOperation final : public ReviewOperation<R> {
public:
    bool isDone() const override { return true; }
    ReviewErrorCode error() const override { return ReviewErrorCode::Unavailable; }
    // A value-initialized R: for the review info that is a null shared_ptr.
    R result() const override { return R{}; }
};

// The warning comes from the request, the first step of the flow. A launch fails in the same way
// without logging.
class NullReview final : public ReviewManager {
public:
    std::shared_ptr<ReviewOperation<std::shared_ptr<ReviewInfo>>> requestReviewFlow() override {
        sayMissing(said_, "review");
        return std::make_shared<FailedReviewOperation<std::shared_ptr<ReviewInfo>>>();
    }
    std::shared_ptr<ReviewOperation<ReviewLaunched>> launchReviewFlow(std::shared_ptr<ReviewInfo>) override {
        return std::make_shared<FailedReviewOperation<ReviewLaunched>>();
    }

private:
    std::atomic<bool> said_{false};
};

class NullShare final : public ShareSheet {
public:
    void share(const std::string&, const std::string&, const std::string&, const std::string&) override {
        sayMissing(said_, "share");
    }

private:
    std::atomic<bool> said_{false};
};

}  // namespace

// These build a new object at every call, with its own warning flag. Services stores the one it
// gets, which keeps the warning from repeating.
std::shared_ptr<AdsSdk> NullServices::ads() { return std::make_shared<NullAds>(); }
std::shared_ptr<ConsentSdk> NullServices::consent() { return std::make_shared<NullConsent>(); }
std::shared_ptr<AnalyticsSdk> NullServices::analytics() { return std::make_shared<NullAnalytics>(); }
std::shared_ptr<TelemetryTuner> NullServices::telemetry() { return std::make_shared<NullTelemetry>(); }
std::shared_ptr<ReviewManager> NullServices::review() { return std::make_shared<NullReview>(); }
std::shared_ptr<ShareSheet> NullServices::share() { return std::make_shared<NullShare>(); }

}  // namespace sdk
