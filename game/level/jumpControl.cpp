/*
 * Exposes the jump strength and renames its object to the jump trigger name on start, replacing
 * any name given in the scene.
 */
#include "game/level/jumpControl.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/CubeTriggers.h"

TONVIA_COMPONENT(jumpControl);

void jumpControl::describe(engine::TypeBuilder<jumpControl>& t) {
    t.field("jumpForce", &jumpControl::jumpForce);
}

void jumpControl::start() { sceneObject().setName(std::string(CubeTriggers::JUMP_TRIGGER)); }
