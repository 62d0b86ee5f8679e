/*
 * Turns its object into a fog trigger and exposes the fog settings by field name.
 */
#include "game/level/fogControl.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Material.h"
#include "game/level/CubeTriggers.h"

TONVIA_COMPONENT(fogControl);

void fogControl::describe(engine::TypeBuilder<fogControl>& t) {
    t.field("changeLineColor", &fogControl::changeLineColor)
        .field("changeFogColor", &fogControl::changeFogColor)
        .field("changeCubeColor", &fogControl::changeCubeColor)
        .field("changeFogDistance", &fogControl::changeFogDistance)
        .field("changeColorTime", &fogControl::changeColorTime)
        .field("newFogDistance", &fogControl::newFogDistance)
        .field("fogColor", &fogControl::fogColor)
        .field("newMat", &fogControl::newMat)
        .field("newStartFogDistance", &fogControl::newStartFogDistance);
}

// The object's own name is replaced, so it can't be looked up by the name it had in the scene. The
// rename happens in awake, whereas the jump and teleport markers do theirs in start.
void fogControl::awake() { sceneObject().setName(std::string(CubeTriggers::FOG_TRIGGER)); }
