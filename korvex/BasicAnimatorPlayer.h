/*
 * Declares a component with a public animator reference, which start fills in and which scene data
 * can also set before then.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Animator;
}  // namespace engine

namespace KorvexUtils {

class BasicAnimatorPlayer : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<BasicAnimatorPlayer>& t);

    engine::Ref<engine::Animator> anim;

    void start() override;
};

}  // namespace KorvexUtils
