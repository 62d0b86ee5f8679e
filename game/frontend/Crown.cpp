/*
 * Publishes the icon reference by name in the type description.
 */
#include "game/frontend/Crown.h"

#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(Crown);

void Crown::describe(engine::TypeBuilder<Crown>& t) { t.field("crownIcon", &Crown::crownIcon); }
