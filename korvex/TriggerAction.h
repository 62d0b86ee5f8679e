#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class BoxCollider;
class Collider;
}  // namespace engine

namespace KorvexUtils {

// Turns its box collider into a trigger volume and fires `onTrigger` when an object with the
// given tag enters it.
class TriggerAction : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<TriggerAction>& t);

    std::string triggerTag;
    engine::EventList onTrigger;
    engine::Ref<engine::BoxCollider> collider;

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace KorvexUtils
