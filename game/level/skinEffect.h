#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Shrinks a skin's decoration by a fixed step each frame until it is small: the same number of
// frames on every device, so the look was tuned in frames, not seconds. Then its mesh stops
// drawing, so no small leftover floats in view.
class skinEffect : public engine::Behaviour {
public:
    static constexpr float kStep = 0.003f;
    static constexpr float kSmallest = 0.085f;

    static void describe(engine::TypeBuilder<skinEffect>& t);
    void update() override;
};
