#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Material;
class MeshRenderer;
}  // namespace engine

// Colour change read by the older line controller: a new cube material and, pairwise, new
// materials for a set of renderers.
class MaterialChanger : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<MaterialChanger>& t);

    std::shared_ptr<engine::Material> newPlayerMat;
    bool changePlayerColor = false;
    std::vector<std::shared_ptr<engine::Material>> newMats;
    std::vector<engine::Ref<engine::MeshRenderer>> Objects;
    bool changeObjectsColor = false;
};
