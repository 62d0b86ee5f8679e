/*
 * Registers the finish marker's settings with the type system and, on start, renames its object to
 * the finish code, so the volume matches as a marker whatever name the scene gave it.
 */
#include "game/level/FinishLine.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/CubeTriggers.h"

TONVIA_COMPONENT(FinishLine);

void FinishLine::describe(engine::TypeBuilder<FinishLine>& t) {
    t.field("takeDiagonalTurn", &FinishLine::takeDiagonalTurn)
        .field("stopCam", &FinishLine::stopCam)
        .field("finishDelay", &FinishLine::finishDelay)
        .property("DiagonalTurn", &FinishLine::DiagonalTurn, nullptr)
        .property("StopCam", &FinishLine::StopCam, nullptr)
        .property("FinishDelay", &FinishLine::FinishDelay, nullptr);
}

void FinishLine::start() { sceneObject().setName(std::string(CubeTriggers::FINISH_LINE_TRIGGER)); }
