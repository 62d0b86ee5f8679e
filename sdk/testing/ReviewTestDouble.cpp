/*
 * Imitates the in-app review flow with operations that finish by being polled, not by a callback.
 * A request or launch counts itself, takes the scripted error for its kind, and returns a
 * PolledOperation that already holds the outcome. The caller then polls isDone until it reports
 * true and reads error and result. The registry entries set the next error and read the two
 * counters.
 */
#include "sdk/testing/ReviewTestDouble.h"

#include <utility>

#include "engine/core/StaticRegistry.h"
#include "engine/log/Log.h"
#include "sdk/core/Services.h"

namespace sdk {

namespace {

template <class R>
class PolledOperation : public ReviewOperation<R> {
public:
    PolledOperation(int polls, ReviewErrorCode error, R result)
        : polls_(polls), error_(error), result_(std::move(result)) {}
    // Each call counts as a poll, so asking twice in a frame finishes the operation sooner. With
    // polls_ at 1 the first call makes seen_ 1 and returns false, and the second makes it 2 and
    // returns true.
    bool isDone() const override { return ++seen_ > polls_; }
    ReviewErrorCode error() const override { return error_; }
    R result() const override { return result_; }

private:
    int polls_;
    mutable int seen_ = 0;
    ReviewErrorCode error_;
    R result_;
};

void registerStatics() {
    using engine::StaticRegistry;
    StaticRegistry::op(
        "ReviewTestDouble.failNextRequest", +[](int code) {
            if (auto* d = ReviewTestDouble::current()) d->failNextRequest(ReviewErrorCode(code));
        });
    StaticRegistry::op(
        "ReviewTestDouble.failNextLaunch", +[](int code) {
            if (auto* d = ReviewTestDouble::current()) d->failNextLaunch(ReviewErrorCode(code));
        });
    StaticRegistry::readOnly("ReviewTestDouble.requests", [] {
        auto* d = ReviewTestDouble::current();
        return d ? d->requests() : -1;
    });
    StaticRegistry::readOnly("ReviewTestDouble.launches", [] {
        auto* d = ReviewTestDouble::current();
        return d ? d->launches() : -1;
    });
}

}  // namespace
TONVIA_STATICS(ReviewTestDouble, registerStatics);

ReviewTestDouble* ReviewTestDouble::current() {
    auto* d = dynamic_cast<ReviewTestDouble*>(Services::review().get());
    if (!d) engine::Log::error("ReviewTestDouble: the review SDK in use is not the test double");
    return d;
}

std::shared_ptr<ReviewOperation<std::shared_ptr<ReviewInfo>>> ReviewTestDouble::requestReviewFlow() {
    ++requests_;
    auto e = std::exchange(requestError_, ReviewErrorCode::None);
    std::shared_ptr<ReviewInfo> info;
    // A failed request carries a null info and uses up no number, so the numbers of successful
    // requests run on without gaps.
    if (e == ReviewErrorCode::None) info = std::make_shared<ReviewInfo>(ReviewInfo{nextInfo_++});
    // The operation keeps its own copy of polls_, so a later setPollsToComplete changes only
    // operations created after it.
    return std::make_shared<PolledOperation<std::shared_ptr<ReviewInfo>>>(polls_, e, info);
}

std::shared_ptr<ReviewOperation<ReviewLaunched>> ReviewTestDouble::launchReviewFlow(
    std::shared_ptr<ReviewInfo> info) {
    ++launches_;
    auto e = std::exchange(launchError_, ReviewErrorCode::None);
    // A launch without an info, such as one from a failed request, ends in ErrorInternal. A
    // scripted error takes precedence over that.
    if (!info && e == ReviewErrorCode::None) e = ReviewErrorCode::ErrorInternal;
    return std::make_shared<PolledOperation<ReviewLaunched>>(polls_, e, ReviewLaunched{});
}

}  // namespace sdk
