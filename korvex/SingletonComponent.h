#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace KorvexUtils {

// Base for a component that publishes itself through `instance`, one per T. The last one created
// wins; nothing is cleared on destruction, but being a Ref it reads empty once that component
// is gone rather than dangling.
template <class T>
class SingletonComponent : public engine::Behaviour {
public:
    static inline engine::Ref<T> instance;

protected:
    // Subclasses that need their own creation work call this first.
    void awake() override { instance = sceneObject().template getComponent<T>(); }
};

}  // namespace KorvexUtils
