#include "game/services/ReviewController.h"

#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(ReviewController);

engine::Ref<ReviewController> ReviewController::instance;

void ReviewController::describe(engine::TypeBuilder<ReviewController>& t) {
    t.op("AskForReview", &ReviewController::AskForReview);
}

void ReviewController::awake() {
    if (!instance) instance = this;
}

void ReviewController::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void ReviewController::AskForReview() { calls.push_back({"AskForReview", {}}); }
