/*
 * Registers a component type that exposes no fields or operations to scenes.
 */
#include "korvex/UniversalAnimatorController.h"

#include "engine/core/TypeRegistry.h"

namespace KorvexUtils {

TONVIA_COMPONENT(UniversalAnimatorController);

void UniversalAnimatorController::describe(engine::TypeBuilder<UniversalAnimatorController>&) {}

}  // namespace KorvexUtils
