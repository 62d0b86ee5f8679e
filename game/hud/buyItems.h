#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class SceneObject;
}  // namespace engine

// Fixed grants of cubes and hearts for the controls of a scene, and the panels that offer them.
class buyItems : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<buyItems>& t);

    static constexpr int cubesPerGrant = 15;
    static constexpr int heartsPerGrant = 8;

    // The counts after the latest grant (read when the component was created until then).
    static int cubeQty;
    int heartQty = 0;
    engine::Ref<engine::SceneObject> heartPanel;
    engine::Ref<engine::SceneObject> cubePanel;
    // true: refresh the level HUD on this object; false: the legacy HUD.
    bool isUpdateScripts = true;

    void awake() override;

    void addCube();
    void addHearts();
    void CubePanel();
    void HeartPanel();

private:
    void refreshCounters();
};
