/*
 * Exposes the destination reference and renames its object to the teleport trigger name on start,
 * whatever the scene called it.
 */
#include "game/level/teleport.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/CubeTriggers.h"

TONVIA_COMPONENT(teleport);

void teleport::describe(engine::TypeBuilder<teleport>& t) {
    t.field("teleportLocation", &teleport::teleportLocation);
}

void teleport::start() { sceneObject().setName(std::string(CubeTriggers::TELEPORT_TRIGGER)); }
