#include "game/level/skinEffect.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(skinEffect);

void skinEffect::describe(engine::TypeBuilder<skinEffect>&) {}

// Only x is tested, while y and z shrink along with it. An x of 0.086 still passes the test and
// ends at 0.083, just below kSmallest.
void skinEffect::update() {
    engine::Transform& t = transform();
    const engine::Vector3 s = t.localScale();
    if (s.x >= kSmallest) t.setLocalScale({s.x - kStep, s.y - kStep, s.z - kStep});
}
