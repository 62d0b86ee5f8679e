#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

namespace KorvexUtils {

// Relays an animation event to one of a list of events bound in the scene.
class AnimationEvent : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<AnimationEvent>& t);
    bool wantsFrameCalls() const override { return false; }

    std::vector<engine::EventList> customEvents;

    void anim_CustomEvent(std::int32_t eventIndex);
};

}  // namespace KorvexUtils
