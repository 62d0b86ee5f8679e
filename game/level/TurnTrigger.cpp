/*
 * Renames its object to the turn trigger name at start and exposes the inverted-turn flag for
 * others to read.
 */
#include "game/level/TurnTrigger.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/CubeTriggers.h"

TONVIA_COMPONENT(TurnTrigger);

void TurnTrigger::describe(engine::TypeBuilder<TurnTrigger>& t) {
    t.field("invertedTurn", &TurnTrigger::invertedTurn);
}

void TurnTrigger::start() { sceneObject().setName(std::string(CubeTriggers::TURN_TRIGGER)); }
