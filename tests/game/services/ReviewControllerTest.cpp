/*
 * Follows the review flow, which runs over several frames: a request obtains a review info, then a
 * launch uses it. The double counts both calls and can fail either one, and the tests check when
 * the info is held and that errors leave none behind.
 */
#include <gtest/gtest.h>

#include "game/services/ReviewController.h"
#include "game/services/ServicesFixture.h"

namespace {

class Review : public ServicesFixture {
protected:
    ReviewController* make() {
        return engine::SceneObject::create("AdsManager")->addComponent<ReviewController>();
    }
};

TEST_F(Review, ARequestErrorEndsSilentlyWithNoInfoKept) {
    review->failNextRequest(sdk::ReviewErrorCode::NoActiveNetwork);
    auto* r = make();
    r->AskForReview();
    frames(5);
    EXPECT_EQ(review->requests(), 1);
    EXPECT_EQ(review->launches(), 0);
    EXPECT_FALSE(r->_reviewInfo);
}

TEST_F(Review, InfoIsHeldOnlyWhileTheLaunchRuns) {
    auto* r = make();
    // A slower double keeps the launch open after three frames, so the held info can be seen
    // before it is dropped.
    review->setPollsToComplete(2);
    r->AskForReview();
    frames(3);
    EXPECT_EQ(review->launches(), 1);
    EXPECT_TRUE(r->_reviewInfo);
    frames(3);
    EXPECT_FALSE(r->_reviewInfo);
}

TEST_F(Review, TwoPressesRunTwoRequestsAndTwoLaunches) {
    auto* r = make();
    r->AskForReview();
    // No frame has run since the first call, so the two flows overlap.
    r->AskForReview();
    frames(6);
    EXPECT_EQ(review->requests(), 2);
    EXPECT_EQ(review->launches(), 2);
}

TEST_F(Review, ALaunchErrorEndsSilently) {
    review->failNextLaunch(sdk::ReviewErrorCode::ErrorInternal);
    auto* r = make();
    r->AskForReview();
    frames(6);
    EXPECT_EQ(review->launches(), 1);
    EXPECT_FALSE(r->_reviewInfo);
}

}  // namespace
