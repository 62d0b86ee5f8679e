/*
 * Registers the component and exposes its two fields; it moves nothing itself.
 */
#include "game/level/Move.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(Move);

void Move::describe(engine::TypeBuilder<Move>& t) {
    t.field("location", &Move::location).field("timeInterval", &Move::timeInterval);
}
