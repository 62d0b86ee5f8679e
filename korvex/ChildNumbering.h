#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

namespace KorvexUtils {

// Names the children newName1, newName2, ... in child order.
class ChildNumbering : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ChildNumbering>& t);
    bool wantsFrameCalls() const override { return false; }

    std::string newName;

    void RenameChildren();
};

}  // namespace KorvexUtils
