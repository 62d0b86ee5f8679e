#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Opens levels by progress: Beginning and Garden always, each later one once the level before it
// was finished at 100 % on any difficulty. It only ever opens.
class GameUpdate : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<GameUpdate>& t);
    void start() override;
    // The pass itself; the level select runs it too, so its cards show what a level would open.
    static void UnlockPass();
};
