#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class SceneObject;
}  // namespace engine

namespace KorvexUtils {

// Eases x and y toward a target after every frame's updates; z stays.
class CameraFollow2D : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<CameraFollow2D>& t);

    bool allowFollow = true;
    engine::Ref<engine::SceneObject> target;
    float smoothingModifier = 5;
    bool followOnStart = true;

    void lateUpdate() override;
};

}  // namespace KorvexUtils
