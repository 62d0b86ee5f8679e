#include "game/level/skinEffect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"

TONVIA_COMPONENT(skinEffect);

void skinEffect::describe(engine::TypeBuilder<skinEffect>&) {}

void skinEffect::update() {
    engine::Transform& t = transform();
    const engine::Vector3 s = t.localScale();
    if (s.x >= kSmallest) {
        t.setLocalScale({s.x - kStep, s.y - kStep, s.z - kStep});
        return;
    }
    // Once it has shrunk away, what is left is not a speck floating in the air: it stops drawing.
    if (auto* r = sceneObject().getComponent<engine::MeshRenderer>(); r && r->enabled()) r->setEnabled(false);
}
