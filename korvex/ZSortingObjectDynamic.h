#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace KorvexUtils {

class ZSortingController;

// Keeps its depth following its height every frame, through the scene's sorter.
class ZSortingObjectDynamic : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ZSortingObjectDynamic>& t);

    engine::Ref<ZSortingController> sorter;

    void start() override;
    void update() override;
};

}  // namespace KorvexUtils
