/*
 * Publishes the settings of a camera transition as named fields and gives its object the shared
 * trigger name when it starts.
 */
#include "game/camera/CameraTranistion.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/CubeTriggers.h"

TONVIA_COMPONENT(CameraTranistion);

void CameraTranistion::describe(engine::TypeBuilder<CameraTranistion>& t) {
    t.field("Pos", &CameraTranistion::Pos)
        .field("offset", &CameraTranistion::offset)
        .field("moveTime", &CameraTranistion::moveTime)
        .field("rotateTime", &CameraTranistion::rotateTime)
        .field("animCurve", &CameraTranistion::animCurve)
        .field("forceX", &CameraTranistion::forceX)
        .field("forceY", &CameraTranistion::forceY);
}

// Whatever name the scene gave the object is replaced, so a search for the old name fails after
// this.
void CameraTranistion::start() { sceneObject().setName(std::string(CubeTriggers::CAM_MOVEMENT_TRIGGER)); }
