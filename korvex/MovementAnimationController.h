#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
template <class T>
class TypeBuilder;
class Animator;
}  // namespace engine

namespace KorvexUtils {

// Feeds how far the object moved since the last physics step to an animator float.
class MovementAnimationController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<MovementAnimationController>& t);

    std::string MovementAnimationParameter = "Speed";
    engine::Vector3 previousPos;
    engine::Vector3 currentPos;
    float velocity = 0;
    engine::Ref<engine::Animator> animator;

    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
};

}  // namespace KorvexUtils
