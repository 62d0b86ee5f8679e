#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/ServiceCall.h"

namespace engine {
template <class T>
class TypeBuilder;
}
namespace sdk {
class ReviewManager;
struct ReviewInfo;
}  // namespace sdk

// Asks the store for its in-app review dialog. It sits beside the ads controller, so callers
// take it from AdsManager::instance's object.
class ReviewController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ReviewController>& t);

    // The live component; empty when none exists.
    static engine::Ref<ReviewController> instance;

    std::shared_ptr<sdk::ReviewManager> _reviewManager;
    // Held only while a launch is under way.
    std::shared_ptr<sdk::ReviewInfo> _reviewInfo;

    // Every request, oldest first.
    std::vector<ServiceCall> calls;

    ReviewController();

    void awake() override;
    void onDestroy() override;

    // Returns at once; the store decides whether anything shows.
    void AskForReview();
    // The routine AskForReview starts; the legacy HUD starts it itself.
    engine::Routine RequestReview();

    bool hasReviewInfo() const { return bool(_reviewInfo); }
};
