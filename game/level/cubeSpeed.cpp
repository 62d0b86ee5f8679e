/*
 * Registers the component and exposes its single number as "newSpeed".
 */
#include "game/level/cubeSpeed.h"

#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(cubeSpeed);

void cubeSpeed::describe(engine::TypeBuilder<cubeSpeed>& t) { t.field("newSpeed", &cubeSpeed::newSpeed); }
