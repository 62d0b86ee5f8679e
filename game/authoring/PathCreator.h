#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Template;
class Transform;
}  // namespace engine

class CubeController;

// Turn recorder: every turn leaves an inactive copy of a turn marker where it was made, under
// "TurnsMain", for the designer to keep in the scene.
class PathCreator : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<PathCreator>& t);

    engine::Ref<CubeController> cube;
    engine::Ref<engine::Transform> turnParent;
    std::shared_ptr<engine::Template> turnTemplate;

    void start() override;
    void update() override;
    void CreateTurn();
};
