#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {
template <class T>
class TypeBuilder;
class Material;
}  // namespace engine

// Fog marker (FOG00). The line, cube and material flags are read by the older line controller
// only; the current one uses the fog settings.
class fogControl : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<fogControl>& t);

    bool changeLineColor = false;
    bool changeFogColor = false;
    bool changeCubeColor = false;
    bool changeFogDistance = false;
    float changeColorTime = 0;
    float newFogDistance = 0;  // fog end distance
    engine::Color fogColor;
    std::shared_ptr<engine::Material> newMat;
    float newStartFogDistance = 0;

    void awake() override;
};
