/*
 * Moves its own transform part of the way toward the target each late update, skipping the frame
 * when either flag is off or no target is set.
 */
#include "korvex/CameraFollow2D.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace KorvexUtils {

TONVIA_COMPONENT(CameraFollow2D);

void CameraFollow2D::describe(engine::TypeBuilder<CameraFollow2D>& t) {
    t.field("allowFollow", &CameraFollow2D::allowFollow)
        .field("target", &CameraFollow2D::target)
        .field("smoothingModifier", &CameraFollow2D::smoothingModifier)
        .field("followOnStart", &CameraFollow2D::followOnStart);
}

void CameraFollow2D::lateUpdate() {
    if (!allowFollow || !followOnStart || !target) return;
    // The clamp prevents overshoot on a long frame: at a modifier of 5, a 0.1 second frame covers
    // half the gap and 0.2 seconds or more covers all of it.
    const float t = std::clamp(smoothingModifier * engine::Time::deltaTime(), 0.0f, 1.0f);
    const engine::Vector3 p = transform().position();
    const engine::Vector3 goal = target->transform().position();
    transform().setPosition({p.x + (goal.x - p.x) * t, p.y + (goal.y - p.y) * t, p.z});
}

}  // namespace KorvexUtils
