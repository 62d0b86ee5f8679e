/*
 * Registers the component and exposes the body template, skin name and effect template by field
 * name.
 */
#include "game/level/skins.h"

#include "engine/core/TypeRegistry.h"
#include "engine/data/Template.h"

TONVIA_COMPONENT(skins);

void skins::describe(engine::TypeBuilder<skins>& t) {
    t.field("body", &skins::body).field("name", &skins::name).field("effect", &skins::effect);
}
