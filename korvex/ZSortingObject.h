#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace KorvexUtils {

// Marks an object that the depth sorter gives a depth once, before its first frame.
class ZSortingObject : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ZSortingObject>& t);
    bool wantsFrameCalls() const override { return false; }

    void SetZSortingOrder(float x, float y, float z);
};

}  // namespace KorvexUtils
