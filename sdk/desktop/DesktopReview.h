#pragma once

#include "sdk/review/ReviewManager.h"

namespace sdk {

// No store on the desktop: a request and a launch finish at once and say in the log what a
// phone would show.
class DesktopReview : public ReviewManager {
public:
    std::shared_ptr<ReviewOperation<std::shared_ptr<ReviewInfo>>> requestReviewFlow() override;
    std::shared_ptr<ReviewOperation<ReviewLaunched>> launchReviewFlow(
        std::shared_ptr<ReviewInfo> info) override;
};

}  // namespace sdk
