#pragma once

#include "sdk/review/ReviewManager.h"

namespace sdk {

// Review operations that finish after a set number of polls (one a frame), with a scripted
// error on the next request or launch.
class ReviewTestDouble : public ReviewManager {
public:
    static ReviewTestDouble* current();

    void failNextRequest(ReviewErrorCode e) { requestError_ = e; }
    void failNextLaunch(ReviewErrorCode e) { launchError_ = e; }
    void setPollsToComplete(int n) { polls_ = n; }
    int requests() const { return requests_; }
    int launches() const { return launches_; }

    std::shared_ptr<ReviewOperation<std::shared_ptr<ReviewInfo>>> requestReviewFlow() override;
    std::shared_ptr<ReviewOperation<ReviewLaunched>> launchReviewFlow(
        std::shared_ptr<ReviewInfo> info) override;

private:
    ReviewErrorCode requestError_ = ReviewErrorCode::None;
    ReviewErrorCode launchError_ = ReviewErrorCode::None;
    int polls_ = 1;
    int requests_ = 0;
    int launches_ = 0;
    int nextInfo_ = 1;
};

}  // namespace sdk
