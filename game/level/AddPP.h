#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Collider;
class PostProcessLayer;
}  // namespace engine

class PostProcessProfile;

// Bloom switch: bloom starts off and comes on for good when something tagged "AddPP" enters.
class AddPP : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<AddPP>& t);

    std::shared_ptr<PostProcessProfile> PPProfile;
    engine::Ref<engine::PostProcessLayer> behaviour;  // kept for scenes; not read

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
};
