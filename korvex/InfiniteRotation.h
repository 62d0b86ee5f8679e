#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

namespace KorvexUtils {

enum class RotationAxis { X_Axis = 0, Y_Axis = 1, Z_Axis = 2 };

// Spins about one of its own axes at `rotationSpeed` degrees a second.
class InfiniteRotation : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<InfiniteRotation>& t);

    float rotationSpeed = 2;
    RotationAxis axis = RotationAxis::Y_Axis;
    engine::Vector3 rotationVector;

    void start() override;
    void update() override;
};

}  // namespace KorvexUtils
