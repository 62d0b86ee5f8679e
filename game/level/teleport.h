#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Transform;
}  // namespace engine

// Teleport marker (TLP00): the line jumps to teleportLocation, keeping its heading.
class teleport : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<teleport>& t);

    engine::Ref<engine::Transform> teleportLocation;

    void start() override;
};
