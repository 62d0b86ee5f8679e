/*
 * Publishes the beat lists as named fields and chooses which list a difficulty plays.
 */
#include "game/authoring/LevelBeats.h"

#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(LevelBeats);

void LevelBeats::describe(engine::TypeBuilder<LevelBeats>& t) {
    t.field("turnTimes", &LevelBeats::turnTimes)
        .field("easyTurnTimes", &LevelBeats::easyTurnTimes)
        .field("normalTurnTimes", &LevelBeats::normalTurnTimes)
        .field("hardTurnTimes", &LevelBeats::hardTurnTimes);
}

// Returns a reference into this component, so copy the list before sorting or keeping it.
// Difficulty 1 with an empty normalTurnTimes gets turnTimes, and so does 3.
const std::vector<float>& LevelBeats::tapsFor(int difficulty) const {
    const std::vector<float>* own = difficulty == 0   ? &easyTurnTimes
                                    : difficulty == 1 ? &normalTurnTimes
                                    : difficulty == 2 ? &hardTurnTimes
                                                      : nullptr;
    return own && !own->empty() ? *own : turnTimes;
}
