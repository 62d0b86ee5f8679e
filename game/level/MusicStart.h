#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Music-start marker (MS00). The level's main marker folds the player's sync offset into its
// start time once, before the first frame, so every later read sees the effective delay.
class MusicStart : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<MusicStart>& t);

    // Seconds: > 0 waits that long, 0 starts at once, < 0 starts that far into the clip.
    float startTime = 0;
    bool isMain = false;
    float startOffset = 0;

    void awake() override;
    void start() override;
};
