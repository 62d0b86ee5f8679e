#pragma once

#include <vector>

#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class SceneObject;
class UiGroup;
}  // namespace engine

// The older tween set, kept for the level HUD and the legacy level play. Every method makes a
// routine without starting it; the caller starts it on its own component, which then runs it in
// scaled time until it ends or that component's object goes inactive. Curves are copied.
class MyClass {
public:
    // World position by spherical interpolation of the two points as vectors from the origin, at
    // p or, with a curve, at the curve sampled at (T + p) / I. `hide` deactivates `Object` on the
    // step where T reaches the duration.
    [[nodiscard]] engine::Routine LerpPos3D(engine::SceneObject* Object, engine::Vector3 startPos,
                                            engine::Vector3 destination, float timeInterval, bool hide,
                                            const engine::AnimationCurve* curve) const;
    // Front-loaded fog colour: each step closes the fraction T / I of the remaining distance, so
    // the result depends on the frame rate. Alpha is always written as 1.
    [[nodiscard]] engine::Routine LerpColor(engine::Color from, engine::Color to, float timeInterval,
                                            bool isFog, engine::SceneObject* obj) const;
    // World rotation; `curve` is accepted and ignored.
    [[nodiscard]] engine::Routine LerpRotation3D(engine::SceneObject* Object, engine::Quaternion startPos,
                                                 engine::Quaternion destination, float timeInterval,
                                                 const engine::AnimationCurve* curve) const;
    // Anchored position of the object's rectangle transform, after waiting `delay` seconds (at
    // least a frame, also for 0).
    [[nodiscard]] engine::Routine LerpPos2D(engine::SceneObject* Object, engine::Vector2 startPos,
                                            engine::Vector2 destination, float timeInterval, float delay,
                                            const engine::AnimationCurve* curve) const;
    // Local scale of the object's rectangle transform, after the same delay wait.
    [[nodiscard]] engine::Routine LerpScale2D(engine::SceneObject* Object, engine::Vector3 startPos,
                                              engine::Vector3 destination, float timeInterval, float delay,
                                              const engine::AnimationCurve* curve) const;
    // The follow camera's offset, as Utilities::LerpPos3D2.
    [[nodiscard]] engine::Routine LerpPos3D2(engine::SceneObject* Object, engine::Vector3 startPos,
                                             engine::Vector3 destination, float timeInterval) const;
    // Each object in turn closes in on `destination` from wherever it is, for `timeInterval`.
    [[nodiscard]] engine::Routine LerpObjects(std::vector<engine::SceneObject*> Object,
                                              engine::Vector3 destination, float timeInterval) const;
    // Fog end distance in steps of 1 every `wait` seconds, from `first` to one step past `second`.
    [[nodiscard]] engine::Routine LerpFloat(float first, float second, float wait) const;
    // After `waitTime`, raises the group's opacity by 0.1 every 0.05 s while it is at most `second`.
    [[nodiscard]] engine::Routine changeAlpha(engine::UiGroup* group, float first, float second,
                                              float waitTime) const;
    // Fog end distance back to 47 after `hideTime` seconds.
    [[nodiscard]] engine::Routine hide(float hideTime) const;
};
