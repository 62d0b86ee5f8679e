/*
 * Measures movement between two stored positions and passes the result to an animator float.
 * lateUpdate reads the new position and recomputes, while fixedUpdate moves the older reading
 * along, so frames without a physics step keep comparing with the same previousPos.
 */
#include "korvex/MovementAnimationController.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "korvex/Vectors.h"

namespace KorvexUtils {

TONVIA_COMPONENT(MovementAnimationController);

void MovementAnimationController::describe(engine::TypeBuilder<MovementAnimationController>& t) {
    t.field("MovementAnimationParameter", &MovementAnimationController::MovementAnimationParameter)
        .field("previousPos", &MovementAnimationController::previousPos)
        .field("currentPos", &MovementAnimationController::currentPos)
        .field("velocity", &MovementAnimationController::velocity);
}

void MovementAnimationController::start() {
    animator = sceneObject().getComponent<engine::Animator>();
    // Both start at the current place, so the first result is not measured from the origin.
    currentPos = previousPos = transform().position();
}

// Several steps between two lateUpdate calls copy the same value.
void MovementAnimationController::fixedUpdate() { previousPos = currentPos; }

void MovementAnimationController::lateUpdate() {
    currentPos = transform().position();
    velocity = TwoDimesional::Vectors::GetSquaredVelocity(previousPos, currentPos);
    if (animator) animator->setFloat(MovementAnimationParameter, velocity);
}

}  // namespace KorvexUtils
