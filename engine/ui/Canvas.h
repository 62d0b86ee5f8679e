#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

template <class T>
class TypeBuilder;

// Root of a UI tree, scaled from its reference resolution to the screen.
class Canvas : public Behaviour {
public:
    static void describe(TypeBuilder<Canvas>& t);
    bool wantsFrameCalls() const override { return false; }

    Vector2 referenceResolution{1080, 1920};
    // 0 matches width, 1 matches height, in between blends (log scale).
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
};

}  // namespace engine
