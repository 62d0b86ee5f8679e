#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/ServiceCall.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Asks the store for its in-app review dialog. It sits beside the ads controller, so callers may
// also take it from AdsManager::instance's object.
class ReviewController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ReviewController>& t);

    // The live component; empty when none exists.
    static engine::Ref<ReviewController> instance;

    // Every request, oldest first.
    std::vector<ServiceCall> calls;

    void awake() override;
    void onDestroy() override;

    // Returns at once; the store decides whether anything shows.
    void AskForReview();
};
