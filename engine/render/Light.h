#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

template <class T>
class TypeBuilder;

// The scene's sun: light travels along the object's forward axis. The first enabled one on an
// active object lights the frame; a scene without one gets a soft afternoon sun.
class Light : public Behaviour {
public:
    static void describe(TypeBuilder<Light>& t);
    bool wantsFrameCalls() const override { return false; }

    Color color{1.0f, 0.97f, 0.92f, 1};
    float intensity = 1;
};

}  // namespace engine
