#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// How long the older line controller keeps the world hidden in fog.
class hideTime : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<hideTime>& t);

    float Duration = 0;  // seconds
};
