#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Transform;
}  // namespace engine

// Where the older line controller moves its camera when the camera stops following.
class Move : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<Move>& t);

    engine::Ref<engine::Transform> location;
    float timeInterval = 0;  // seconds
};
