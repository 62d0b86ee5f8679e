/*
 * Publishes the restart turn counter as "loop", so scene data can fill it.
 */
#include "game/level/checkpointLoop.h"

#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(checkpointLoop);

void checkpointLoop::describe(engine::TypeBuilder<checkpointLoop>& t) {
    t.field("loop", &checkpointLoop::loop);
}
