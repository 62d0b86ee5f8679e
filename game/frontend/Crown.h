#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class SceneObject;
}  // namespace engine

// Holds one crown icon; the card's star row is made of these.
class Crown : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<Crown>& t);
    bool wantsFrameCalls() const override { return false; }

    engine::Ref<engine::SceneObject> crownIcon;
};
