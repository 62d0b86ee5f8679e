#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Collider;
class SceneObject;
class Template;
}  // namespace engine

// The sparkle of a gem taken by the player. Counting the gem is the level controller's work.
class pick_diamond : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<pick_diamond>& t);

    static constexpr float effectLifetime = 30;

    // Read by the legacy line controller when it breaks the gem apart.
    engine::Ref<engine::SceneObject> breakEffect;
    float breakForce = 0;
    float breakRadius = 0;
    std::shared_ptr<engine::Template> PickDiamondEffect;

    void onTriggerEnter(engine::Collider& other) override;

    // The settings page's quality level; 0 until a settings page has started in this process.
    static int graphicsQuality();
};
