#include "game/authoring/LevelBeats.h"

#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(LevelBeats);

void LevelBeats::describe(engine::TypeBuilder<LevelBeats>& t) {
    t.field("turnTimes", &LevelBeats::turnTimes);
}
