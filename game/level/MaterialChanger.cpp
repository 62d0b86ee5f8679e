/*
 * Registers the component and exposes its materials, renderers and two switches as named fields;
 * it applies none of them itself, being plain data for its reader.
 */
#include "game/level/MaterialChanger.h"

#include "engine/core/TypeRegistry.h"
#include "engine/data/Material.h"
#include "engine/render/MeshRenderer.h"

TONVIA_COMPONENT(MaterialChanger);

void MaterialChanger::describe(engine::TypeBuilder<MaterialChanger>& t) {
    t.field("newPlayerMat", &MaterialChanger::newPlayerMat)
        .field("changePlayerColor", &MaterialChanger::changePlayerColor)
        .field("newMats", &MaterialChanger::newMats)
        .field("Objects", &MaterialChanger::Objects)
        .field("changeObjectsColor", &MaterialChanger::changeObjectsColor);
}
