#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"

namespace engine {
template <class T>
class TypeBuilder;
class SceneObject;
}  // namespace engine

// Camera-transition marker (CM00): eases the follow camera to a new offset and, when Pos is
// set, to Pos's local rotation; forceX / forceY pick which axes keep looking at the line.
class CameraTranistion : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<CameraTranistion>& t);

    engine::Ref<engine::SceneObject> Pos;  // optional
    engine::Vector3 offset;
    float moveTime = 0;                // seconds
    float rotateTime = 0;              // seconds
    engine::AnimationCurve animCurve;  // the older line controller's rotation easing
    bool forceX = false;
    bool forceY = false;

    void start() override;
};
