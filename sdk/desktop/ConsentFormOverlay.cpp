/*
 * Passes the first press of either button to the handler and removes the form; later presses do
 * nothing.
 */
#include "sdk/desktop/ConsentFormOverlay.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace sdk {

TONVIA_COMPONENT(ConsentFormOverlay);

void ConsentFormOverlay::describe(engine::TypeBuilder<ConsentFormOverlay>& t) {
    t.field("statusText", &ConsentFormOverlay::statusText)
        .op("accept", &ConsentFormOverlay::accept)
        .op("decline", &ConsentFormOverlay::decline);
}

void ConsentFormOverlay::answer(bool granted) {
    if (done_) return;
    // Set before the handler runs, so a call back into accept or decline from there returns at
    // once.
    done_ = true;
    engine::destroy(&sceneObject());
    if (auto f = std::exchange(onAnswer, nullptr)) f(granted);
}

}  // namespace sdk
