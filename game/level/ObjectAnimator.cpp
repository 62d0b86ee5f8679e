/*
 * Starts up to three tweens on one target when the marker is played. Start names the marker and
 * picks up its default target and its collider. PlayAnimation then reads the target's current
 * local values, mixes them with the wanted ones by axis flag, and hands both ends to the motion
 * helpers. The tweens share one duration and one curve, and the call returns without waiting for
 * them.
 */
#include "game/level/ObjectAnimator.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "game/level/CubeTriggers.h"
#include "game/motion/Utilities.h"

using engine::Vector3;

TONVIA_COMPONENT(ObjectAnimator);

void ObjectAnimator::describe(engine::TypeBuilder<ObjectAnimator>& t) {
    t.field("animatedObject", &ObjectAnimator::animatedObject)
        .field("changePosition", &ObjectAnimator::changePosition)
        .field("changeRotation", &ObjectAnimator::changeRotation)
        .field("changeScale", &ObjectAnimator::changeScale)
        .field("targetPosition", &ObjectAnimator::targetPosition)
        .field("targetRotation", &ObjectAnimator::targetRotation)
        .field("targetScale", &ObjectAnimator::targetScale)
        .field("animTime", &ObjectAnimator::animTime)
        .field("curve", &ObjectAnimator::curve)
        .field("X", &ObjectAnimator::X)
        .field("Y", &ObjectAnimator::Y)
        .field("Z", &ObjectAnimator::Z)
        .field("onPosComplete", &ObjectAnimator::onPosComplete)
        .field("onRotComplete", &ObjectAnimator::onRotComplete)
        .field("onScaleComplete", &ObjectAnimator::onScaleComplete)
        .field("collider", &ObjectAnimator::collider)
        .op("PlayAnimation", &ObjectAnimator::PlayAnimation);
}

void ObjectAnimator::start() {
    sceneObject().setName(std::string(CubeTriggers::TWEEN_ANIM_TRIGGER));
    // Only fills a gap: a target chosen in the scene is kept.
    if (!animatedObject) animatedObject = &transform();
    collider = sceneObject().getComponent<engine::BoxCollider>();
}

// A set flag means the axis stays: target (5, 0, 2) with current (1, 3, 4) and only Y set gives
// (5, 3, 2). The same three flags serve position, rotation and scale.
Vector3 ObjectAnimator::keepFlagged(Vector3 target, Vector3 current) const {
    if (X) target.x = current.x;
    if (Y) target.y = current.y;
    if (Z) target.z = current.z;
    return target;
}

// A curve left without keys in the scene means plain linear progress.
const engine::AnimationCurve* ObjectAnimator::easing() const { return curve.empty() ? nullptr : &curve; }

void ObjectAnimator::PlayAnimation() {
    // A marker passed before its first frame has not picked its target yet.
    engine::Transform* target = animatedObject ? animatedObject.get() : &transform();
    // The start value is read at play time, so the motion begins wherever the object stands by
    // then, not where the scene placed it.
    if (changePosition) {
        const Vector3 from = target->localPosition();
        Utilities::LerpPos3DCurve(this, target, from, keepFlagged(targetPosition, from), animTime, false,
                                  easing(), true);
    }
    if (changeRotation) {
        // The flags work on Euler angles, so the current rotation is read in that form to fill the
        // kept axes. The tween itself runs between two quaternions.
        const Vector3 fromAngles = target->localEulerAngles();
        const Vector3 angles = keepFlagged(targetRotation, fromAngles);
        Utilities::LerpRot3DCurve(this, target, target->localRotation(), engine::Quaternion::euler(angles),
                                  animTime, easing(), true);
    }
    if (changeScale) {
        const Vector3 from = target->localScale();
        // The callback runs after this call has returned, when the marker may be gone. It
        // therefore holds a reference it can test instead of a bare this.
        engine::Ref<ObjectAnimator> self(this);
        Utilities::LerpScale3D(this, target, from, keepFlagged(targetScale, from), animTime, false, easing(),
                               [self] {
                                   if (self) self->onScaleComplete.invoke();
                               });
    }
    // Comes last and does not touch the tweens just started. The collider is found in start, so a
    // play before that leaves it on.
    if (collider) collider->setEnabled(false);
}
