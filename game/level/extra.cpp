/*
 * Registers the component and exposes its audio source reference as "source".
 */
#include "game/level/extra.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(extra);

void extra::describe(engine::TypeBuilder<extra>& t) { t.field("source", &extra::source); }
