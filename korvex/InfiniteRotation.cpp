/*
 * Turns the chosen axis into a unit vector once in start, then rotates by it in each update,
 * scaled by speed and frame time.
 */
#include "korvex/InfiniteRotation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace KorvexUtils {

TONVIA_COMPONENT(InfiniteRotation);

void InfiniteRotation::describe(engine::TypeBuilder<InfiniteRotation>& t) {
    t.field("rotationSpeed", &InfiniteRotation::rotationSpeed)
        .field("axis", &InfiniteRotation::axis)
        .field("rotationVector", &InfiniteRotation::rotationVector);
}

// Overwrites any rotationVector the scene gave; an axis outside the enum gives zero, so nothing
// turns.
void InfiniteRotation::start() {
    switch (axis) {
        case RotationAxis::X_Axis:
            rotationVector = {1, 0, 0};
            break;
        case RotationAxis::Y_Axis:
            rotationVector = {0, 1, 0};
            break;
        case RotationAxis::Z_Axis:
            rotationVector = {0, 0, 1};
            break;
        default:
            rotationVector = {};
            break;
    }
}

void InfiniteRotation::update() {
    // At speed 90, a 0.02 second frame turns 1.8 degrees.
    transform().rotate(rotationVector * (rotationSpeed * engine::Time::deltaTime()));
}

}  // namespace KorvexUtils
