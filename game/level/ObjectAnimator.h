#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "game/level/AnimationMarker.h"

namespace engine {
template <class T>
class TypeBuilder;
class BoxCollider;
class Transform;
}  // namespace engine

// Object animation marker (ANM00): moves, turns and scales an object in local space when the
// line passes. A set axis flag keeps that axis where it is. The marker's own collider is turned
// off by the first play, so it plays once; a marker without one plays on every pass.
class ObjectAnimator : public engine::Behaviour, public AnimationMarker {
public:
    static void describe(engine::TypeBuilder<ObjectAnimator>& t);

    engine::Ref<engine::Transform> animatedObject;  // none: this object's own transform
    bool changePosition = false;
    bool changeRotation = false;
    bool changeScale = false;
    engine::Vector3 targetPosition;
    engine::Vector3 targetRotation;  // Euler degrees
    engine::Vector3 targetScale{1, 1, 1};
    float animTime = 0;
    engine::AnimationCurve curve;
    bool X = false;
    bool Y = false;
    bool Z = false;
    engine::EventList onPosComplete;  // kept for scenes; nothing invokes it
    engine::EventList onRotComplete;  // kept for scenes; nothing invokes it
    engine::EventList onScaleComplete;
    engine::Ref<engine::BoxCollider> collider;

    void start() override;
    void PlayAnimation() override;

private:
    engine::Vector3 keepFlagged(engine::Vector3 target, engine::Vector3 current) const;
    const engine::AnimationCurve* easing() const;
};
