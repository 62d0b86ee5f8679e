#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Speed change for the older line controller; the current player line ignores it.
class cubeSpeed : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<cubeSpeed>& t);

    float newSpeed = 0;
};
