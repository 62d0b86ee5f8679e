#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class SceneObject;
}  // namespace engine

// Activation marker (ACT00): shows one object and hides another as the line passes.
class MakeActive : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<MakeActive>& t);

    engine::Ref<engine::SceneObject> activeObj;    // optional
    engine::Ref<engine::SceneObject> deactiveObj;  // optional

    void start() override;
    // Activates first, so one object named in both ends up hidden.
    void ActivateAndDeactivate();
};
