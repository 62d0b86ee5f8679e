/*
 * Registers the component and exposes its duration in seconds as "Duration".
 */
#include "game/level/hideTime.h"

#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(hideTime);

void hideTime::describe(engine::TypeBuilder<hideTime>& t) { t.field("Duration", &hideTime::Duration); }
