#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
template <class T>
class TypeBuilder;
class Collider;
class Material;
class Template;
}  // namespace engine

// Flash on a jump pad: when the object named "Jump(on)" enters, a burst plays where it is and its
// colour runs into `effectMat` over half a second.
class JumpEffect : public engine::Behaviour {
public:
    static constexpr float kFlashTime = 0.5f;

    static void describe(engine::TypeBuilder<JumpEffect>& t);

    std::shared_ptr<engine::Material> effectMat;
    std::shared_ptr<engine::Template> effectParticles;
    std::shared_ptr<engine::Material> objMaterial;  // the last flashed object's material

    void onTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine flash(std::shared_ptr<engine::Material> material);
};
