/*
 * Answers the review calls with operations that are already finished when they are returned. The
 * request hands out a non-null ReviewInfo, which the launch needs to succeed; no dialog opens in
 * either step.
 */
#include "sdk/desktop/DesktopReview.h"

#include "engine/log/Log.h"

namespace sdk {

namespace {
// Holds its error and result from construction, so a caller that polls has the answer at its first
// look.
template <class R>
class Finished : public ReviewOperation<R> {
public:
    Finished(ReviewErrorCode e, R r) : error_(e), result_(std::move(r)) {}
    bool isDone() const override { return true; }
    ReviewErrorCode error() const override { return error_; }
    R result() const override { return result_; }

private:
    ReviewErrorCode error_;
    R result_;
};
}  // namespace

std::shared_ptr<ReviewOperation<std::shared_ptr<ReviewInfo>>> DesktopReview::requestReviewFlow() {
    engine::Log::info("Review: a phone would prepare the store's rating dialog now");
    return std::make_shared<Finished<std::shared_ptr<ReviewInfo>>>(ReviewErrorCode::None,
                                                                   std::make_shared<ReviewInfo>());
}

std::shared_ptr<ReviewOperation<ReviewLaunched>> DesktopReview::launchReviewFlow(
    std::shared_ptr<ReviewInfo> info) {
    // Without the info from a request, the launch ends in ErrorInternal and logs nothing.
    if (!info)
        return std::make_shared<Finished<ReviewLaunched>>(ReviewErrorCode::ErrorInternal, ReviewLaunched{});
    engine::Log::info("Review: a phone would show the store's rating dialog now");
    return std::make_shared<Finished<ReviewLaunched>>(ReviewErrorCode::None, ReviewLaunched{});
}

}  // namespace sdk
