#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Sits on a checkpoint location: the turn counter the line restarts with there, so the first
// turn after a revival heads the right way (odd +X, even +Z).
class checkpointLoop : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<checkpointLoop>& t);

    int loop = 0;
};
