#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "game/services/ReviewController.h"
#include "support/EngineFixture.h"

namespace {

class Review : public EngineFixture {};

TEST_F(Review, EveryAskIsRecorded) {
    EXPECT_FALSE(ReviewController::instance);
    auto* r = engine::SceneObject::create("Ads")->addComponent<ReviewController>();
    ASSERT_EQ(ReviewController::instance.get(), r);
    r->AskForReview();
    r->AskForReview();
    EXPECT_EQ(r->calls, (std::vector<ServiceCall>{{"AskForReview", {}}, {"AskForReview", {}}}));
}

}  // namespace
