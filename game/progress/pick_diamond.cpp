#include "game/progress/pick_diamond.h"

#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"

TONVIA_COMPONENT(pick_diamond);

void pick_diamond::describe(engine::TypeBuilder<pick_diamond>& t) {
    t.field("breakEffect", &pick_diamond::breakEffect)
        .field("breakForce", &pick_diamond::breakForce)
        .field("breakRadius", &pick_diamond::breakRadius)
        .field("PickDiamondEffect", &pick_diamond::PickDiamondEffect);
}

int pick_diamond::graphicsQuality() {
    // Read by name, so gems also work in scenes and tools that carry no settings page.
    const auto* f = engine::StaticRegistry::findField("changeGraphics.quality");
    if (!f) return 0;
    const nlohmann::json v = f->get();
    return v.is_number_integer() ? v.get<int>() : 0;
}

void pick_diamond::onTriggerEnter(engine::Collider& other) {
    if (!other.sceneObject().compareTag("Player")) return;
    // The lowest graphics level spawns no effects at all.
    if (graphicsQuality() <= 0 || !PickDiamondEffect) return;
    engine::SceneObject* effect =
        engine::instantiate(*PickDiamondEffect, transform().position(), engine::Quaternion::identity());
    if (effect) engine::destroy(effect, effectLifetime);
}
