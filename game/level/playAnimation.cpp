/*
 * Exposes the animation settings by field name and fills in a default easing curve on start.
 */
#include "game/level/playAnimation.h"

#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(playAnimation);

void playAnimation::describe(engine::TypeBuilder<playAnimation>& t) {
    t.field("animationName", &playAnimation::animationName)
        .field("changePosition", &playAnimation::changePosition)
        .field("changeRotation", &playAnimation::changeRotation)
        .field("animTime", &playAnimation::animTime)
        .field("newPos", &playAnimation::newPos)
        .field("x", &playAnimation::x)
        .field("y", &playAnimation::y)
        .field("z", &playAnimation::z)
        .field("hide", &playAnimation::hide)
        .field("animCurve", &playAnimation::animCurve)
        .field("isPlayed", &playAnimation::isPlayed);
}

void playAnimation::start() {
    // Only an empty curve is replaced, so keys set in the scene survive. The default returns its
    // input: 0.25 of the way through eases to 0.25.
    if (animCurve.empty()) animCurve = engine::AnimationCurve::linear(0, 0, 1, 1);
}
