#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

namespace KorvexUtils {

// A placeholder scenes attach; it does nothing.
class UniversalAnimatorController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<UniversalAnimatorController>& t);
    bool wantsFrameCalls() const override { return false; }
};

}  // namespace KorvexUtils
