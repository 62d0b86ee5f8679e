/*
 * Runs a timed ad: start loads the countdown and update takes real time off it. Both the
 * countdown's end and close go through finish, which removes the object and reports the outcome
 * once.
 */
#include "sdk/desktop/HouseAdOverlay.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace sdk {

TONVIA_COMPONENT(HouseAdOverlay);

void HouseAdOverlay::describe(engine::TypeBuilder<HouseAdOverlay>& t) {
    t.field("countdownText", &HouseAdOverlay::countdownText)
        .field("seconds", &HouseAdOverlay::seconds)
        .field("rewarded", &HouseAdOverlay::rewarded)
        .property("remaining", &HouseAdOverlay::remaining, nullptr)
        .op("close", &HouseAdOverlay::close);
}

void HouseAdOverlay::start() {
    remaining_ = seconds;
    showRemaining();
}

void HouseAdOverlay::showRemaining() {
    auto* t = countdownText.get();
    if (!t) return;
    // Rounded up, so 4.2 shows 5 and 0 appears only when time is up; an overshoot such as -0.01
    // also shows 0.
    const int s = int(std::ceil(std::max(0.0f, remaining_)));
    t->setText(rewarded ? "Reward in " + std::to_string(s) : "Closes in " + std::to_string(s));
}

void HouseAdOverlay::update() {
    // remaining_ is -1 until start has run, so an earlier update cannot end the ad.
    if (done_ || remaining_ < 0) return;
    // A phone shows the ad over a paused game; the countdown is wall time, not game time.
    remaining_ -= engine::Time::unscaledDeltaTime();
    showRemaining();
    if (remaining_ <= 0) finish(true);
}

void HouseAdOverlay::close() { finish(false); }

void HouseAdOverlay::finish(bool finished) {
    if (done_) return;
    done_ = true;
    engine::destroy(&sceneObject());
    // The callback is moved to a local first, and no member is touched after it runs.
    if (auto f = std::exchange(onDone, nullptr)) f(finished);
}

}  // namespace sdk
