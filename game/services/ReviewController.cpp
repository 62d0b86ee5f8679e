/*
 * Runs the store's two-step review flow as a coroutine: it requests the review info, then launches
 * with it, polling once a frame until each step is done. AskForReview records the call and starts
 * that routine.
 */
#include "game/services/ReviewController.h"

#include "engine/core/TypeRegistry.h"
#include "sdk/core/Services.h"
#include "sdk/review/ReviewManager.h"

TONVIA_COMPONENT(ReviewController);

engine::Ref<ReviewController> ReviewController::instance;

void ReviewController::describe(engine::TypeBuilder<ReviewController>& t) {
    t.property("hasReviewInfo", &ReviewController::hasReviewInfo, nullptr)
        .op("AskForReview", &ReviewController::AskForReview);
}

ReviewController::ReviewController() : _reviewManager(sdk::Services::review()) {}

void ReviewController::awake() {
    if (!instance) instance = this;
}

void ReviewController::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void ReviewController::AskForReview() {
    // Recorded before the routine starts, so the request is kept even when there is no review
    // manager.
    calls.push_back({"AskForReview", {}});
    startRoutine(RequestReview());
}

engine::Routine ReviewController::RequestReview() {
    if (!_reviewManager) co_return;
    auto request = _reviewManager->requestReviewFlow();
    while (!request->isDone()) co_await engine::nextFrame();
    // The player learns nothing of a failed request.
    if (request->error() != sdk::ReviewErrorCode::None) co_return;
    _reviewInfo = request->result();
    auto launch = _reviewManager->launchReviewFlow(_reviewInfo);
    while (!launch->isDone()) co_await engine::nextFrame();
    // Dropped before the error check, so hasReviewInfo turns false whether the launch worked or
    // failed.
    _reviewInfo = nullptr;
    if (launch->error() != sdk::ReviewErrorCode::None) co_return;
    co_await engine::nextFrame();
}
